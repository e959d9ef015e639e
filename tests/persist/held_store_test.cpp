#include "persist/held_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/memory_store.h"

namespace pomvee::persist {
namespace {

// A store in memory that also records each write it is given, in order.
class RecordingStore final : public MemoryStore {
  public:
    std::vector<std::string> writes;
    bool refuses = false;

    bool available() const override { return !refuses; }
    bool set(const std::string& key, const std::string& value) override {
        writes.push_back(key + "=" + value);
        return MemoryStore::set(key, value);
    }
    void remove(const std::string& key) override {
        writes.push_back("-" + key);
        MemoryStore::remove(key);
    }
};

TEST(HeldStore, WritesWaitForTheReleaseAndThenLandInTheirOrder) {
    RecordingStore store;
    store.values["kept"] = "old";
    store.values["gone"] = "x";
    HeldStore held(store);

    EXPECT_TRUE(held.set("colour", "pink"));
    EXPECT_TRUE(held.set("onTop", "false"));
    EXPECT_TRUE(held.set("colour", "blue"));
    held.remove("gone");
    EXPECT_TRUE(store.writes.empty());
    // Reads see what is held, and the store beneath for the rest.
    EXPECT_EQ(held.get("colour"), "blue");
    EXPECT_EQ(held.get("gone"), std::nullopt);
    EXPECT_EQ(held.get("kept"), "old");

    held.release();
    EXPECT_EQ(store.writes,
              (std::vector<std::string>{"colour=pink", "onTop=false", "colour=blue", "-gone"}));
    EXPECT_EQ(store.values.at("colour"), "blue");

    // From then on writes go straight through.
    EXPECT_TRUE(held.set("onTop", "true"));
    EXPECT_EQ(store.writes.back(), "onTop=true");
    held.release();  // a second release writes nothing again
    EXPECT_EQ(store.writes.size(), 5u);
}

TEST(HeldStore, WhatIsHeldIsWrittenOnTheWayOutAndAnUnavailableStoreTakesNothing) {
    RecordingStore store;
    {
        HeldStore held(store);
        EXPECT_TRUE(held.set("colour", "pink"));
    }
    EXPECT_EQ(store.writes, std::vector<std::string>{"colour=pink"});

    RecordingStore refusing;
    refusing.refuses = true;
    HeldStore held(refusing);
    EXPECT_FALSE(held.set("colour", "pink"));
    EXPECT_EQ(held.get("colour"), std::nullopt);
}

}  // namespace
}  // namespace pomvee::persist
