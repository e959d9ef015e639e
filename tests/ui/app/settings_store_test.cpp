/*
 * Runs the settings store against an ini file in a temporary directory that each test makes for
 * itself and that disappears with the test. Values go in through set and are mostly read back
 * through a second store on the same path, so a match shows that the text reached the file and not
 * just the first store's memory. The last test puts the pet storage backend on top of the store
 * and passes one pet through both.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "persist/pet_storage.h"
#include "sim/pet.h"
#include "ui/app/settings_store.h"

namespace pomvee::ui {
namespace {

TEST(SettingsStore, KeepsTextsAcrossInstancesUnderDottedKeys) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("pomvee.ini");
    {
        SettingsStore store(ini);
        EXPECT_TRUE(store.available());
        EXPECT_EQ(store.get("pomvee.shellColor"), std::nullopt);
        // Quotes, backslashes, commas and letters outside ASCII are what an ini format has to
        // escape or encode, so this text must come back byte for byte.
        const std::string text = "{\"name\":\"Mö \\\"q\\\" ミルク\",\"n\":1}";
        EXPECT_TRUE(store.set("pomvee.save.v2", text));
        EXPECT_TRUE(store.set("pomvee.shellColor", "blue"));
        EXPECT_TRUE(store.set("pomvee.empty", ""));
    }
    SettingsStore reopened(ini);
    EXPECT_EQ(reopened.get("pomvee.save.v2"), "{\"name\":\"Mö \\\"q\\\" ミルク\",\"n\":1}");
    EXPECT_EQ(reopened.get("pomvee.empty"), "");  // present, not absent
    reopened.remove("pomvee.shellColor");
    // A separate store reads while reopened is still alive, so the removal has to be in the file
    // by the time remove returns.
    EXPECT_EQ(SettingsStore(ini).get("pomvee.shellColor"), std::nullopt);
}

TEST(SettingsStore, AWriteThatCannotReachTheDiskIsRefused) {
    QTemporaryDir dir;
    // A folder where the file should be: the store cannot write its file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("blocked.ini"));
    SettingsStore store(dir.filePath("blocked.ini"));
    EXPECT_FALSE(store.set("pomvee.save.v2", "{}"));
}

// Each start sets the preferences again; only a change reaches the file.
TEST(SettingsStore, WritesTheFileOnlyWhenAValueChanges) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("pomvee.ini");
    SettingsStore store(ini);
    ASSERT_TRUE(store.set("pomvee.shellColor", "blue"));
    const auto fileText = [&ini] {
        QFile file(ini);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    };
    // A file changed behind the store's back shows whether it was written again.
    const QByteArray marked = fileText() + "\n; marked\n";
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes reach the disk when the block ends and QFile closes; the store's next set must
        // find them there.
        file.write(marked);
    }
    EXPECT_TRUE(store.set("pomvee.shellColor", "blue"));
    // Had the store rewritten its file for the equal value, the marker would be gone.
    EXPECT_EQ(fileText(), marked);
    EXPECT_TRUE(store.set("pomvee.shellColor", "red"));
    EXPECT_EQ(SettingsStore(ini).get("pomvee.shellColor"), "red");
    EXPECT_TRUE(store.set("pomvee.alwaysOnTop", ""));  // an empty value is a value too
    EXPECT_EQ(SettingsStore(ini).get("pomvee.alwaysOnTop"), "");
}

TEST(SettingsStore, CarriesTheLocalStorageBackend) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("pomvee.ini"));
    persist::LocalStoreStorage storage(store);
    const sim::Pet pet = sim::createPet(1'700'000'000'000, "Pip");
    bool saved = false;
    storage.save(pet, 1'700'000'000'000, [&](bool ok) { saved = ok; });
    // The flag is checked right after save, so over this store the callback has to run before save
    // returns.
    ASSERT_TRUE(saved);
    std::optional<sim::Pet> loaded;
    storage.load(1'700'000'000'000, [&](std::optional<sim::Pet> p) { loaded = std::move(p); });
    EXPECT_EQ(loaded, pet);
}

}  // namespace
}  // namespace pomvee::ui
