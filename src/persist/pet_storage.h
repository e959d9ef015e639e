#pragma once

// Loading, saving and resetting the pet, through the host's save files or the
// local key-value store. Both share one load algorithm: no save gives a new
// egg, a readable save is repaired, caught up and written back, and an
// unreadable one is set aside before a new egg replaces it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "persist/command_channel.h"
#include "persist/key_value_store.h"
#include "sim/pet.h"

namespace pomvee::persist {

// nullopt when the load failed.
using LoadDone = std::function<void(std::optional<sim::Pet>)>;
using StepDone = std::function<void(bool ok)>;

// Completions may run before the call returns or later; callers wait for them.
class PetStorage {
  public:
    virtual ~PetStorage() = default;
    virtual void load(sim::Timestamp now, LoadDone done) = 0;
    virtual void save(const sim::Pet& pet, sim::Timestamp now, StepDone done) = 0;
    virtual void reset(StepDone done) = 0;
};

// The load algorithm and the save text, shared by both backends; each says
// only where the text is kept and how an unreadable one is set aside.
class DocumentStorage : public PetStorage {
  public:
    void load(sim::Timestamp now, LoadDone done) final;
    void save(const sim::Pet& pet, sim::Timestamp now, StepDone done) final;

  protected:
    // The stored text: ok with nullopt when there is none.
    struct ReadOutcome {
        bool ok = false;
        std::optional<std::string> text;
    };
    using ReadDone = std::function<void(ReadOutcome)>;

    virtual void readText(ReadDone done) = 0;
    virtual void writeText(std::string text, StepDone done) = 0;
    // Keeps an unreadable text aside; `done(false)` makes the load fail.
    virtual void setAside(std::string text, sim::Timestamp now, StepDone done) = 0;

  private:
    void loadText(std::string text, sim::Timestamp now, LoadDone done);
    void replaceWithNewEgg(sim::Timestamp now, LoadDone done);
};

class HostFileStorage final : public DocumentStorage {
  public:
    explicit HostFileStorage(CommandChannel& channel) : channel_(channel) {}
    void reset(StepDone done) override;

  protected:
    void readText(ReadDone done) override;
    void writeText(std::string text, StepDone done) override;
    void setAside(std::string text, sim::Timestamp now, StepDone done) override;

  private:
    CommandChannel& channel_;
};

inline constexpr std::string_view kCurrentSaveKey = "pomvee.save.v2";
inline constexpr std::string_view kLegacySaveKeys[] = {"pomvee.save.v1"};
inline constexpr std::string_view kCorruptBackupWarning =
    "Corrupted pet save backup could not be written.";

// "pomvee.save.corrupt.<now>": where an unreadable text is kept.
std::string corruptCopyKey(sim::Timestamp now);

using Diagnostic = std::function<void(std::string_view)>;

class LocalStoreStorage final : public DocumentStorage {
  public:
    // `warn` receives the one diagnostic line; by default it goes to standard error.
    explicit LocalStoreStorage(KeyValueStore& store, Diagnostic warn = {});
    void reset(StepDone done) override;

  protected:
    void readText(ReadDone done) override;
    void writeText(std::string text, StepDone done) override;
    void setAside(std::string text, sim::Timestamp now, StepDone done) override;

  private:
    KeyValueStore& store_;
    Diagnostic warn_;
};

// The host's save files when a command channel is present, else the local store.
std::unique_ptr<PetStorage> createPetStorage(CommandChannel* channel, KeyValueStore& localStore);

}  // namespace pomvee::persist
