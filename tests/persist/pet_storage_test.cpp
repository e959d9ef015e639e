#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <set>

#include "persist/pet_storage.h"
#include "persist/save_document.h"
#include "recording_channel.h"
#include "refusing_store.h"
#include "sim/advance.h"
#include "sim/care_actions.h"

namespace pomvee::persist {
namespace {

using sim::Pet;
using sim::Timestamp;

constexpr Timestamp kT = 1'700'000'000'000;
constexpr std::int64_t kHour = 3'600'000;

// ---- Fakes that can fail any single step ----

using MemoryStore = test_support::RefusingStore;

// The host's save files in memory, as the host's command table answers for them.
struct HostFiles {
    std::optional<std::string> current, legacy;
    std::map<std::string, std::string> backups;
    std::set<std::string> failing;  // command names that fail

    CommandReply run(const std::string& name, const nlohmann::json& args) {
        if (failing.count(name)) return CommandReply::failure("refused");
        if (name == "read_pet_save") {
            if (current) return CommandReply::success(*current);
            if (legacy) return CommandReply::success(*legacy);
            return CommandReply::success(nullptr);
        }
        if (name == "write_pet_save") {
            current = args.at("raw").get<std::string>();
        } else if (name == "backup_corrupt_pet_save") {
            backups[std::to_string(args.at("timestamp").get<std::int64_t>())] =
                args.at("raw").get<std::string>();
        } else if (name == "reset_pet_save") {
            current.reset();
            legacy.reset();
        }
        return CommandReply::success(nullptr);
    }
};

// One face for both backends, so the shared algorithm is tested on each.
struct Backend {
    virtual ~Backend() = default;
    virtual PetStorage& storage() = 0;
    virtual void putCurrent(const std::string& text) = 0;
    virtual void putLegacy(const std::string& text) = 0;
    virtual std::optional<std::string> current() = 0;
    virtual std::optional<std::string> legacy() = 0;
    virtual std::optional<std::string> setAsideAt(Timestamp t) = 0;
    virtual void failWrites() = 0;
};

struct HostBackend final : Backend {
    HostFiles disk;
    test_support::RecordingChannel host{
        [this](const std::string& name, const nlohmann::json& args) {
            return disk.run(name, args);
        }};
    HostFileStorage files{host};
    PetStorage& storage() override { return files; }
    void putCurrent(const std::string& t) override { disk.current = t; }
    void putLegacy(const std::string& t) override { disk.legacy = t; }
    std::optional<std::string> current() override { return disk.current; }
    std::optional<std::string> legacy() override { return disk.legacy; }
    std::optional<std::string> setAsideAt(Timestamp t) override {
        const auto it = disk.backups.find(std::to_string(t));
        if (it == disk.backups.end()) return std::nullopt;
        return it->second;
    }
    void failWrites() override { disk.failing.insert("write_pet_save"); }
};

struct LocalBackend final : Backend {
    MemoryStore store;
    std::vector<std::string> warnings;
    LocalStoreStorage local{store, [this](std::string_view w) { warnings.emplace_back(w); }};
    PetStorage& storage() override { return local; }
    void putCurrent(const std::string& t) override { store.values["pomvee.save.v2"] = t; }
    void putLegacy(const std::string& t) override { store.values["pomvee.save.v1"] = t; }
    std::optional<std::string> current() override { return store.get("pomvee.save.v2"); }
    std::optional<std::string> legacy() override { return store.get("pomvee.save.v1"); }
    std::optional<std::string> setAsideAt(Timestamp t) override {
        return store.get(corruptCopyKey(t));
    }
    void failWrites() override { store.refusedKeys.insert("pomvee.save.v2"); }
};

std::optional<Pet> loadNow(PetStorage& storage, Timestamp now) {
    std::optional<Pet> result;
    bool called = false;
    storage.load(now, [&](std::optional<Pet> pet) {
        EXPECT_FALSE(called) << "one completion per load";
        called = true;
        result = std::move(pet);
    });
    EXPECT_TRUE(called);
    return result;
}

bool saveNow(PetStorage& storage, const Pet& pet, Timestamp now) {
    bool result = false;
    storage.save(pet, now, [&](bool ok) { result = ok; });
    return result;
}

bool resetNow(PetStorage& storage) {
    bool result = false;
    storage.reset([&](bool ok) { result = ok; });
    return result;
}

Pet runningPet() {
    return sim::setDeviceClock(sim::createPet(kT, "Pip"), kT);
}

std::string textOf(const Pet& pet, Timestamp savedAt) {
    return saveDocumentText(createSaveDocument(pet, savedAt));
}

template <typename B>
class StorageStates : public ::testing::Test {
  protected:
    B backend;
};
using Backends = ::testing::Types<HostBackend, LocalBackend>;
TYPED_TEST_SUITE(StorageStates, Backends);

TYPED_TEST(StorageStates, NoSaveGivesANewEggThatIsNotWritten) {
    const auto pet = loadNow(this->backend.storage(), kT + 5);
    ASSERT_TRUE(pet);
    EXPECT_EQ(*pet, sim::createPet(kT + 5));
    EXPECT_FALSE(this->backend.current());
}

TYPED_TEST(StorageStates, AReadableSaveIsCaughtUpAndWrittenBack) {
    const Pet stored = runningPet();
    this->backend.putCurrent(textOf(stored, kT));
    const Timestamp now = kT + 3 * kHour;
    const auto pet = loadNow(this->backend.storage(), now);
    ASSERT_TRUE(pet);
    EXPECT_EQ(*pet, sim::advancePet(stored, now));
    EXPECT_EQ(this->backend.current(), textOf(*pet, now));
}

TYPED_TEST(StorageStates, ALegacySaveIsReadOnlyWhileThereIsNoCurrentOne) {
    nlohmann::json v1 = nlohmann::json::parse(textOf(runningPet(), kT));
    v1["schemaVersion"] = 1;
    this->backend.putLegacy(v1.dump());
    const auto pet = loadNow(this->backend.storage(), kT + kHour);
    ASSERT_TRUE(pet);
    EXPECT_EQ(pet->name, "Pip");
    EXPECT_EQ(this->backend.current(), textOf(*pet, kT + kHour));
    EXPECT_EQ(this->backend.legacy(), v1.dump());

    // With both present the legacy save is never read, even if the current is broken.
    this->backend.putCurrent("{broken");
    const auto egg = loadNow(this->backend.storage(), kT + 2 * kHour);
    ASSERT_TRUE(egg);
    EXPECT_EQ(*egg, sim::createPet(kT + 2 * kHour));

    EXPECT_TRUE(resetNow(this->backend.storage()));
    EXPECT_FALSE(this->backend.current());
    EXPECT_FALSE(this->backend.legacy());
}

TYPED_TEST(StorageStates, AnUnreadableSaveIsSetAsideAndReplacedByANewEgg) {
    for (const std::string bad : {"", "not json", "[1,2]", "{\"schemaVersion\":3}"}) {
        this->backend.putCurrent(bad);
        const Timestamp now = kT + static_cast<Timestamp>(bad.size());
        const auto pet = loadNow(this->backend.storage(), now);
        ASSERT_TRUE(pet) << bad;
        EXPECT_EQ(*pet, sim::createPet(now)) << bad;
        EXPECT_EQ(this->backend.setAsideAt(now), bad);
        EXPECT_EQ(this->backend.current(), textOf(*pet, now));
    }
}

TYPED_TEST(StorageStates, AnUnreadableLegacySaveStaysButIsNeverReadAgain) {
    this->backend.putLegacy("\xEF\xBB\xBF{}");
    const auto pet = loadNow(this->backend.storage(), kT);
    ASSERT_TRUE(pet);
    EXPECT_EQ(this->backend.setAsideAt(kT), "\xEF\xBB\xBF{}");
    EXPECT_EQ(this->backend.legacy(), "\xEF\xBB\xBF{}");
    EXPECT_EQ(loadNow(this->backend.storage(), kT + 1)->id, pet->id);
}

TYPED_TEST(StorageStates, ADamagedPetIsRepairedNotSetAside) {
    this->backend.putCurrent(R"({"schemaVersion":2,"pet":[1],"savedAt":0})");
    const auto pet = loadNow(this->backend.storage(), kT);
    ASSERT_TRUE(pet);
    EXPECT_EQ(*pet, sim::createPet(kT));
    EXPECT_FALSE(this->backend.setAsideAt(kT));
    EXPECT_EQ(this->backend.current(), textOf(*pet, kT));
}

TYPED_TEST(StorageStates, ADeadPetKeepsItsMomentOfDeathAcrossLoads) {
    Pet dying = runningPet();
    dying.stats.health = 0;  // dead by its meters, not yet by its record
    this->backend.putCurrent(textOf(dying, kT));
    const auto first = loadNow(this->backend.storage(), kT + kHour);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->og.death.diedAt, kT + kHour);
    const auto second = loadNow(this->backend.storage(), kT + 2 * kHour);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
}

TYPED_TEST(StorageStates, ResetThenLoadGivesAnUnwrittenEgg) {
    ASSERT_TRUE(saveNow(this->backend.storage(), runningPet(), kT));
    EXPECT_TRUE(resetNow(this->backend.storage()));
    EXPECT_TRUE(resetNow(this->backend.storage()));  // nothing left: still fine
    EXPECT_EQ(loadNow(this->backend.storage(), kT + 9), sim::createPet(kT + 9));
    EXPECT_FALSE(this->backend.current());
}

TYPED_TEST(StorageStates, FailedWritesFailTheLoadAndKeepThePreviousText) {
    const std::string stored = textOf(runningPet(), kT);
    this->backend.putCurrent(stored);
    this->backend.failWrites();
    EXPECT_FALSE(loadNow(this->backend.storage(), kT + kHour));
    EXPECT_EQ(this->backend.current(), stored);  // not treated as unreadable
    EXPECT_FALSE(this->backend.setAsideAt(kT + kHour));
    EXPECT_FALSE(saveNow(this->backend.storage(), runningPet(), kT + kHour));
    EXPECT_EQ(this->backend.current(), stored);

    this->backend.putCurrent("garbage");
    EXPECT_FALSE(loadNow(this->backend.storage(), kT + 2 * kHour));  // the new egg's write
    EXPECT_EQ(this->backend.setAsideAt(kT + 2 * kHour), "garbage");
}

TEST(HostFileStorage, AFailedReadTouchesNothing) {
    HostBackend b;
    b.disk.current = "garbage";
    b.disk.failing.insert("read_pet_save");
    EXPECT_FALSE(loadNow(b.storage(), kT));
    EXPECT_EQ(b.host.names(), std::vector<std::string>{"read_pet_save"});
    EXPECT_EQ(b.disk.current, "garbage");
}

TEST(HostFileStorage, AFailedBackupLeavesTheUnreadableSaveInPlace) {
    HostBackend b;
    b.disk.current = "garbage";
    b.disk.failing.insert("backup_corrupt_pet_save");
    EXPECT_FALSE(loadNow(b.storage(), kT));
    EXPECT_EQ(b.disk.current, "garbage");
    EXPECT_EQ(b.host.names(),
              (std::vector<std::string>{"read_pet_save", "backup_corrupt_pet_save"}));
    b.disk.failing.insert("reset_pet_save");
    EXPECT_FALSE(resetNow(b.storage()));
}

TEST(HostFileStorage, RepliesThatArriveLaterStillCompleteTheLoadInOrder) {
    HostBackend b;
    b.host.holdReplies = true;
    b.disk.current = textOf(runningPet(), kT);
    std::optional<Pet> loaded;
    b.storage().load(kT + kHour, [&](std::optional<Pet> pet) { loaded = std::move(pet); });
    EXPECT_FALSE(loaded);  // nothing until the event loop runs
    b.host.releaseAll();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(b.host.names(), (std::vector<std::string>{"read_pet_save", "write_pet_save"}));
    EXPECT_EQ(b.disk.current, textOf(*loaded, kT + kHour));
}

TEST(HostFileStorage, ANonTextReadReplyIsAFailedRead) {
    struct OddHost final : CommandChannel {
        void invoke(const std::string&, const nlohmann::json&, ReplyHandler reply) override {
            reply(CommandReply::success(42));
        }
    } host;
    HostFileStorage storage(host);
    EXPECT_FALSE(loadNow(storage, kT));
}

TEST(LocalStoreStorage, AFailedCorruptCopyWarnsAndTheLoadGoesOn) {
    LocalBackend b;
    b.store.values["pomvee.save.v2"] = "garbage";
    b.store.refusedKeys.insert(corruptCopyKey(kT));
    const auto pet = loadNow(b.storage(), kT);
    ASSERT_TRUE(pet);
    EXPECT_EQ(b.warnings,
              std::vector<std::string>{"Corrupted pet save backup could not be written."});
    EXPECT_EQ(b.current(), textOf(*pet, kT));
}

TEST(LocalStoreStorage, AnUnavailableStoreGivesEggsAndAcceptsNothingWithoutFailing) {
    LocalBackend b;
    b.store.values["pomvee.save.v2"] = textOf(runningPet(), kT);
    b.store.isAvailable = false;
    EXPECT_EQ(loadNow(b.storage(), kT + 1), sim::createPet(kT + 1));
    EXPECT_TRUE(saveNow(b.storage(), runningPet(), kT + 2));
    EXPECT_TRUE(resetNow(b.storage()));
    b.store.isAvailable = true;
    EXPECT_EQ(b.current(), textOf(runningPet(), kT));
}

TEST(LocalStoreStorage, ResetKeepsCorruptCopies) {
    LocalBackend b;
    b.store.values["pomvee.save.v2"] = "garbage";
    ASSERT_TRUE(loadNow(b.storage(), kT));
    EXPECT_TRUE(resetNow(b.storage()));
    EXPECT_EQ(
        b.store.values,
        (std::map<std::string, std::string>{{"pomvee.save.corrupt.1700000000000", "garbage"}}));
}

TEST(CreatePetStorage, ChoosesTheHostWhenAChannelIsPresent) {
    test_support::RecordingChannel host;
    MemoryStore store;
    auto withHost = createPetStorage(&host, store);
    EXPECT_NE(dynamic_cast<HostFileStorage*>(withHost.get()), nullptr);
    auto alone = createPetStorage(nullptr, store);
    EXPECT_NE(dynamic_cast<LocalStoreStorage*>(alone.get()), nullptr);
}

}  // namespace
}  // namespace pomvee::persist
