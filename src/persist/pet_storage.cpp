#include "persist/pet_storage.h"

#include <cstdio>
#include <utility>

#include "persist/save_document.h"
#include "sim/advance.h"

namespace pomvee::persist {

// ---- The shared algorithm ----

void DocumentStorage::load(sim::Timestamp now, LoadDone done) {
    readText([this, now, done = std::move(done)](ReadOutcome read) mutable {
        if (!read.ok) return done(std::nullopt);
        // No save yet: the new egg reaches the store with the first save.
        if (!read.text) return done(sim::createPet(now));
        loadText(std::move(*read.text), now, std::move(done));
    });
}

void DocumentStorage::loadText(std::string text, sim::Timestamp now, LoadDone done) {
    const ParseResult parsed = parseSaveDocument(text, now);
    if (!parsed.ok()) {
        setAside(std::move(text), now, [this, now, done = std::move(done)](bool ok) mutable {
            if (!ok) return done(std::nullopt);
            replaceWithNewEgg(now, std::move(done));
        });
        return;
    }
    // Every readable document is rebuilt, so it is always written back.
    sim::Pet pet = sim::advancePet(parsed.parsed->save.pet, now);
    save(pet, now, [pet, done = std::move(done)](bool ok) mutable {
        done(ok ? std::optional<sim::Pet>(std::move(pet)) : std::nullopt);
    });
}

void DocumentStorage::replaceWithNewEgg(sim::Timestamp now, LoadDone done) {
    sim::Pet egg = sim::createPet(now);
    save(egg, now, [egg, done = std::move(done)](bool ok) mutable {
        done(ok ? std::optional<sim::Pet>(std::move(egg)) : std::nullopt);
    });
}

void DocumentStorage::save(const sim::Pet& pet, sim::Timestamp now, StepDone done) {
    writeText(saveDocumentText(createSaveDocument(pet, now)), std::move(done));
}

// ---- Host save files ----

namespace {

void runCommand(CommandChannel& channel, std::string_view name, nlohmann::json args,
                StepDone done) {
    channel.invoke(std::string(name), args,
                   [done = std::move(done)](CommandReply reply) { done(reply.ok); });
}

}  // namespace

void HostFileStorage::readText(ReadDone done) {
    channel_.invoke(std::string(commands::kReadPetSave), nlohmann::json::object(),
                    [done = std::move(done)](CommandReply reply) {
                        if (!reply.ok) return done({false, std::nullopt});
                        if (reply.result.is_null()) return done({true, std::nullopt});
                        // The host answers with text or null; anything else is a failed read.
                        if (!reply.result.is_string()) return done({false, std::nullopt});
                        done({true, reply.result.get<std::string>()});
                    });
}

void HostFileStorage::writeText(std::string text, StepDone done) {
    runCommand(channel_, commands::kWritePetSave, {{commands::kRawArg, std::move(text)}},
               std::move(done));
}

void HostFileStorage::setAside(std::string text, sim::Timestamp now, StepDone done) {
    runCommand(channel_, commands::kBackupCorruptPetSave,
               {{commands::kRawArg, std::move(text)}, {commands::kTimestampArg, now}},
               std::move(done));
}

void HostFileStorage::reset(StepDone done) {
    runCommand(channel_, commands::kResetPetSave, nlohmann::json::object(), std::move(done));
}

// ---- Local key-value store ----

std::string corruptCopyKey(sim::Timestamp now) {
    return "pomvee.save.corrupt." + std::to_string(now);
}

LocalStoreStorage::LocalStoreStorage(KeyValueStore& store, Diagnostic warn)
    : store_(store), warn_(std::move(warn)) {
    // C's stderr, not an iostream, whose set-up every program linking this would pay at start.
    if (!warn_) {
        warn_ = [](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        };
    }
}

void LocalStoreStorage::readText(ReadDone done) {
    if (!store_.available()) return done({true, std::nullopt});
    if (auto text = store_.get(std::string(kCurrentSaveKey))) return done({true, std::move(text)});
    for (std::string_view key : kLegacySaveKeys) {
        if (auto text = store_.get(std::string(key))) return done({true, std::move(text)});
    }
    done({true, std::nullopt});
}

void LocalStoreStorage::writeText(std::string text, StepDone done) {
    if (!store_.available()) return done(true);
    done(store_.set(std::string(kCurrentSaveKey), text));
}

void LocalStoreStorage::setAside(std::string text, sim::Timestamp now, StepDone done) {
    if (!store_.set(corruptCopyKey(now), text)) warn_(kCorruptBackupWarning);
    done(true);  // the load goes on either way
}

void LocalStoreStorage::reset(StepDone done) {
    if (store_.available()) {
        store_.remove(std::string(kCurrentSaveKey));
        for (std::string_view key : kLegacySaveKeys) store_.remove(std::string(key));
    }
    done(true);
}

std::unique_ptr<PetStorage> createPetStorage(CommandChannel* channel, KeyValueStore& localStore) {
    if (channel) return std::make_unique<HostFileStorage>(*channel);
    return std::make_unique<LocalStoreStorage>(localStore);
}

}  // namespace pomvee::persist
