// The whole load path over a store holding arbitrary text: read, parse,
// repair, advance, write back (or set aside and replace). Every load must
// succeed and leave behind a save that reads back to the pet it returned.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "persist/memory_store.h"
#include "persist/pet_storage.h"
#include "persist/save_document.h"

namespace {

using namespace pomvee;

constexpr sim::Timestamp kNow = 1'800'000'000'000;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "load invariant broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    persist::MemoryStore store;
    store.values[std::string(persist::kCurrentSaveKey)] = text;
    persist::LocalStoreStorage storage(store, [](std::string_view) {});

    std::optional<sim::Pet> loaded;
    int completions = 0;
    storage.load(kNow, [&](std::optional<sim::Pet> pet) {
        ++completions;
        loaded = std::move(pet);
    });
    if (completions != 1) fail("one completion per load");
    if (!loaded) fail("a load over a working store succeeds");

    const auto saved = store.get(std::string(persist::kCurrentSaveKey));
    if (!saved) fail("the load leaves a save behind");
    const persist::ParseResult reread = persist::parseSaveDocument(*saved, kNow);
    if (!reread.ok()) fail("the save left behind is readable");
    if (!(reread.parsed->save.pet == *loaded)) fail("the save reads back to the loaded pet");

    const bool setAside = store.get(persist::corruptCopyKey(kNow)).has_value();
    if (setAside != !persist::parseSaveDocument(text, kNow).ok()) {
        fail("exactly the unreadable texts are set aside");
    }
    if (setAside && *store.get(persist::corruptCopyKey(kNow)) != text) {
        fail("the copy set aside is the text as stored");
    }
    return 0;
}
