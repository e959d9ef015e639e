/*
 * Writes pet records as save documents, reads them back and checks which damaged documents are
 * refused and which are repaired. The repair tables share one path: the base record is written,
 * its text is altered through JSON pointers, the text is parsed at a fixed load moment, and the
 * result must equal the base record with just the expected change. That only works while the base
 * record itself reads back unchanged, which one of the round trips confirms. Comparisons are made
 * on whole records, so a side effect on an unrelated field fails a case as surely as a wrong
 * repair.
 */
#include "persist/save_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pomvee::sim {
// Failures show the record as its document text instead of raw bytes.
void PrintTo(const Pet& pet, std::ostream* os) {
    *os << persist::saveDocumentText(persist::createSaveDocument(pet, 0));
}
}  // namespace pomvee::sim

namespace pomvee::persist {
namespace {

using sim::AttentionKind;
using sim::CharacterForm;
using sim::ClockState;
using sim::DeathCause;
using sim::kMaxUnpausedAgeMs;
using sim::Pet;
using sim::Timestamp;
using sim::WeightSample;

// The load moment handed to the parser throughout these tests. A stored moment equal to it is
// accepted, while one even a millisecond later counts as lying in the future.
constexpr Timestamp kNow = 1750000000000;
// Ten days before the load, so the age derived from bornAt (10 days less 60 s, 863,940,000 ms)
// cannot be mistaken for the 5 days and 123 ms the base record stores.
constexpr Timestamp kBorn = kNow - 10 * sim::kMsPerDay;
// The minute between this and kNow separates the two limits: kUpdated + 1 is still acceptable for
// a moment of the pet itself but already too late for one inside og.
constexpr Timestamp kUpdated = kNow - 60000;  // the base record's lastUpdatedAt: og's limit

std::string str(Timestamp value) {
    return std::to_string(value);
}

// A living, running, sick pet with an open call, whose every field differs from
// its fallback, so that a case that repairs one field shows in that field only.
Pet livingPet() {
    Pet pet = sim::createPet(kBorn, "Pip");
    pet.stage = sim::Stage::Teen;
    pet.mood = sim::Mood::Happy;
    // Hunger 50 and happiness 75 must agree with the 2 and 3 hearts below at 25 points a heart.
    // Reading recomputes both from the hearts, so any other pair would not survive a round trip.
    pet.stats = sim::PetStats{50, 75, 40, 60, 30, 45};
    pet.lastUpdatedAt = kUpdated;
    // Each moment from here on lies a different distance before kUpdated, so two fields swapped
    // while writing or reading would show up as a difference. The evolution pair is the exception
    // and shares one moment.
    pet.lastFedAt = kUpdated - 1000;
    pet.lastCleanedAt = kUpdated - 2000;
    pet.lastPlayedAt = kUpdated - 3000;
    pet.lastTreatedAt = kUpdated - 4000;
    sim::OgState& og = pet.og;
    og.hungerHearts = 2;
    og.happyHearts = 3;
    og.hungerHeartLastChangedAt = kUpdated - 5000;
    og.happyHeartLastChangedAt = kUpdated - 6000;
    og.disciplineMeter = 50;
    og.weightLb = 23;
    // A running clock needs a moment at which it was set. Without one, reading would put the limit
    // here and the base record would come back changed.
    og.clockSetAt = kBorn + 1000;
    og.unpausedAgeMs = 5 * sim::kMsPerDay + 123;
    og.pomYears = 5;
    og.careMistakes = 7;
    og.disciplineMisses = 2;
    og.clockState = ClockState::Running;
    og.soundEnabled = false;
    og.isPaused = false;
    // The flag and the severity have to agree, because reading treats a severity above 0 as sick
    // and gives a sick pet a severity of at least 1.
    og.isSick = true;
    og.sicknessSeverity = 2;
    og.sicknessStartedAt = kUpdated - 7000;
    og.poopCount = 3;
    og.poopLastDroppedAt = kUpdated - 8000;
    og.lightsOff = true;
    og.attentionCall = {AttentionKind::Poop, kUpdated - 9000};
    og.careHistory = sim::CareHistory{4, 1234, 3, 40, 12, 9, {}};
    for (int i = 0; i < 5; ++i) {
        // The weights run 5, 9, 13, 17, 21 and stay clear of the pet's own 23 lb, so a sample
        // filled in from the pet's weight stands out from a stored one.
        og.careHistory.weightSamples.push_back(WeightSample{kBorn + i * 1000, 5 + 4 * i});
    }
    // The adult form stays empty here, which is a valid state. Keeping a known adult form is shown
    // by the repair case that plants "bloom".
    og.evolution = {CharacterForm::Spark, CharacterForm::Bud, std::nullopt, kUpdated - 10000,
                    kUpdated - 10000};
    return pet;
}

// Every optional field set, a full list of weight samples, extreme but valid values.
Pet fullPet(std::string name) {
    // The sickness and the open poop call come along from the base record even though this pet is
    // dead. Reading is expected to hand them back as stored and not to tidy them up because of the
    // death.
    Pet pet = livingPet();
    pet.name = std::move(name);
    pet.stage = sim::Stage::Elder;
    pet.mood = sim::Mood::Dead;
    pet.stats.health = 0;
    // This is 2^53 - 1, or 9007199254740991, the end of the range in which a double holds each
    // whole number exactly. One lost digit on the way through JSON would break the comparison.
    pet.og.unpausedAgeMs = kMaxUnpausedAgeMs;
    pet.og.pomYears = 99;
    pet.og.careHistory.poopNeglectMinutes = sim::kPoopNeglectCapMinutes;
    pet.og.death = {true, DeathCause::OldAge, kUpdated};
    pet.og.evolution = {CharacterForm::Sage, CharacterForm::Starborn, CharacterForm::Guardian,
                        kUpdated - 100, kUpdated - 100};
    pet.og.careHistory.weightSamples.clear();
    // Sixteen is the longest list that reading keeps, so nothing may be cut here. The weights go
    // from 1 to 1 + 6 * 15 = 91, inside the allowed 1 to 99, and so none is limited either.
    for (int i = 0; i < 16; ++i) {
        pet.og.careHistory.weightSamples.push_back(WeightSample{kBorn + i * 7, 1 + 6 * i});
    }
    return pet;
}

// Parses at kNow and reports a refusal together with the text that caused it. It uses EXPECT
// because gtest's ASSERT macros need a function returning void; after a failure the caller
// receives a default record and its own comparisons go on to fail as well.
ParsedSave parseOk(std::string_view text) {
    ParseResult result = parseSaveDocument(text, kNow);
    EXPECT_TRUE(result.ok()) << result.error << "\n" << text;
    return result.ok() ? *result.parsed : ParsedSave{};
}

// A change to the base document's text: the value at a JSON pointer replaced by
// raw JSON text (raw, so numbers beyond a double can be planted), or removed.
struct Edit {
    // A path from the document root, such as /pet/og/hungerHearts. Array elements are not
    // addressed this way here; lists are replaced as a whole.
    std::string pointer;
    std::optional<std::string> raw;  // nullopt removes the key
};

// Builds the input of a repair case in two passes. Removals and marker strings are applied to the
// parsed document first, then the dumped text has its markers swapped for the raw values. Planting
// through the JSON library alone would not do, since it could not hold a number such as 1e400 or
// keep the spelling of 2.0. The document's savedAt is kUpdated.
std::string editedText(const Pet& pet, const std::vector<Edit>& edits) {
    using Json = nlohmann::ordered_json;
    // The ordered variant keeps the keys in the sequence in which they were written, so an edited
    // document differs from the written one at the edited places and nowhere else.
    Json doc = Json::parse(saveDocumentText(createSaveDocument(pet, kUpdated)));
    std::vector<std::pair<std::string, std::string>> planted;
    for (const Edit& edit : edits) {
        const Json::json_pointer at(edit.pointer);
        if (!edit.raw) {
            // A key is erased from its parent object, so the field is truly absent, which several
            // repairs treat differently from a stored null.
            doc[at.parent_pointer()].erase(at.back());
            continue;
        }
        // The number of values planted so far makes each marker unique, and the closing @ keeps
        // marker 1 from matching the start of marker 10.
        const std::string marker = "@raw" + std::to_string(planted.size()) + "@";
        // Assigning through a pointer creates a key that does not exist yet. The case with an
        // unknown legacyField relies on this.
        doc[at] = marker;
        // The quotes belong to the search text, so they vanish with the marker: "@raw0@" including
        // its quotes becomes 2.5, a number and not a string.
        planted.emplace_back('"' + marker + '"', *edit.raw);
    }
    std::string text = doc.dump();
    // Each marker must still be in the text at this point. An edit that replaces or removes the
    // parent of an earlier edit would take that marker with it; find would then return npos and
    // replace would throw std::out_of_range. List an outer edit before the ones inside it.
    for (const auto& [marker, raw] : planted) text.replace(text.find(marker), marker.size(), raw);
    return text;
}

// Gives the quoted and escaped JSON form of a string, ready to be used as the raw value of an
// edit.
std::string jsonString(const std::string& text) {
    return nlohmann::json(text).dump();
}

// ---- Text form -------------------------------------------------------------

TEST(SaveDocumentText, NewEggIsWrittenCompactInStoredOrderWithEveryField) {
    // @T stands for the creation moment, 1700000000000.
    std::string expected =
        R"({"schemaVersion":2,"pet":{"id":"pet-@T","name":"Mochi","stage":"egg","mood":"neutral",)"
        R"("stats":{"hunger":100,"happiness":100,"cleanliness":76,"health":86,"energy":70,)"
        R"("discipline":35},"bornAt":@T,"lastUpdatedAt":@T,"lastFedAt":@T,"lastCleanedAt":@T,)"
        R"("lastPlayedAt":@T,"lastTreatedAt":@T,"og":{"hungerHearts":4,"happyHearts":4,)"
        R"("hungerHeartLastChangedAt":@T,"happyHeartLastChangedAt":@T,"disciplineMeter":0,)"
        R"("weightLb":5,"clockSetAt":null,"unpausedAgeMs":0,"pomYears":0,"careMistakes":0,)"
        R"("disciplineMisses":0,"clockState":"unset","soundEnabled":true,"isPaused":false,)"
        R"("isSick":false,"sicknessSeverity":0,"sicknessStartedAt":null,"poopCount":0,)"
        R"("poopLastDroppedAt":@T,"lightsOff":false,"attentionCall":{"kind":"none",)"
        R"("startedAt":null},"death":{"isDead":false,"cause":null,"diedAt":null},)"
        R"("careHistory":{"sicknessCount":0,"poopNeglectMinutes":0,"lightsMistakes":0,)"
        R"("mealsFed":0,"candiesFed":0,"gamesPlayed":0,"weightSamples":[{"timestamp":@T,)"
        R"("weightLb":5}]},"evolution":{"characterForm":"egg","previousForm":null,)"
        R"("adultForm":null,"lastEvolvedAt":@T,"evolutionAnimationStartedAt":null}}},)"
        R"("savedAt":1700000000042})";
    // The search resumes at the place just replaced. That ends properly because the inserted
    // digits contain no @T of their own.
    for (auto at = expected.find("@T"); at != std::string::npos; at = expected.find("@T", at)) {
        expected.replace(at, 2, "1700000000000");
    }

    // The save moment is 42 ms after the creation, which proves that savedAt comes from the second
    // argument and not from one of the pet's own moments.
    EXPECT_EQ(saveDocumentText(createSaveDocument(sim::createPet(1700000000000), 1700000000042)),
              expected);
}

TEST(SaveDocumentText, EnumerationsAndLargeNumbersAreWrittenAsWordsAndPlainIntegers) {
    const std::string text = saveDocumentText(createSaveDocument(fullPet("Pip"), kNow));
    // The trailing comma or brace in three of these parts pins down the end of the number. Without
    // it, 9007199254740991.0 would match as well.
    for (const std::string part : {R"("cause":"old-age")", R"("unpausedAgeMs":9007199254740991,)",
                                   R"("poopNeglectMinutes":999999,)",
                                   R"("previousForm":"starborn")", R"("savedAt":1750000000000})"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    // Every number is written as a plain integer: no fraction, no exponent.
    std::function<void(const nlohmann::json&)> allIntegers = [&](const nlohmann::json& value) {
        if (value.is_number()) {
            // The JSON library reads a number with a fraction or an exponent as floating point
            // even when its value is whole, so 5.0 or 1e3 in the text would fail here.
            EXPECT_TRUE(value.is_number_integer()) << value;
        }
        if (value.is_structured()) {
            for (const auto& child : value) allIntegers(child);
        }
    };
    allIntegers(nlohmann::json::parse(text));
}

TEST(SaveDocumentText, NamesKeepNonAsciiRawAndEscapeWhatJsonRequires) {
    const std::string text = saveDocumentText(createSaveDocument(fullPet("Bö\"b\\\n\x01😀"), kNow));
    EXPECT_NE(text.find(R"("name":"Bö\"b\\\n\u0001😀")"), std::string::npos) << text;
}

TEST(SaveDocumentText, NameThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    // The byte 0xFF cannot occur in UTF-8. Written as it is, it would make the whole document
    // unreadable, because the parser refuses such text; replaced by U+FFFD (bytes EF BF BD) it
    // costs one character of the name and the pet still loads.
    const std::string text = saveDocumentText(createSaveDocument(fullPet("A\xff"), kNow));
    EXPECT_EQ(parseOk(text).save.pet.name, "A\xEF\xBF\xBD");
}

// ---- Round trips -----------------------------------------------------------

TEST(SaveDocumentRoundTrip, NewEggReadsBackUnchanged) {
    // The egg's moments equal the load moment, so this also shows that the time limit includes its
    // end: a pet created and saved in the same millisecond must not have its moments replaced.
    const Pet egg = sim::createPet(kNow);
    const ParsedSave parsed = parseOk(saveDocumentText(createSaveDocument(egg, kNow)));
    EXPECT_EQ(parsed.save.pet, egg);
    EXPECT_EQ(parsed.save.savedAt, kNow);
    EXPECT_EQ(parsed.save.schemaVersion, 2);
}

TEST(SaveDocumentRoundTrip, FullyPopulatedRecordReadsBackUnchanged) {
    // The name with an embedded NUL needs its explicit length of 10 (3 + 1 + 6), since building it
    // from the literal alone would stop at the NUL. The last name is exactly 40 characters,
    // counting the spaces at both ends, which must survive.
    const std::string names[] = {
        "Mochi",
        "Ünïcødé ミルク 😀 ok",
        "quote\" backslash\\ slash/ newline\n tab\t cr\r bell\x07 unit\x1f del\x7f",
        std::string("nul\0inside", 10),
        "  forty characters long and not trimmed ",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Pet pet = fullPet(name);
        // Five milliseconds before the load keeps savedAt apart from kNow, the value a rejected
        // savedAt would receive.
        const ParsedSave parsed = parseOk(saveDocumentText(createSaveDocument(pet, kNow - 5)));
        EXPECT_EQ(parsed.save.pet, pet);
        EXPECT_EQ(parsed.save.savedAt, kNow - 5);
    }
}

TEST(SaveDocumentRoundTrip, BaseRecordOfTheRepairCasesReadsBackUnchanged) {
    // Guards the repair tables. If reading changed anything in the unedited base record, their
    // cases would fail for reasons unrelated to their edits.
    EXPECT_EQ(parseOk(editedText(livingPet(), {})).save.pet, livingPet());
}

// ---- Whole-document checks -------------------------------------------------

TEST(SaveDocumentParse, RejectsExactlyTheThreeUnreadableKinds) {
    // A document known to parse, so that appending or cutting a single byte is the sole cause of a
    // refusal.
    const std::string valid = saveDocumentText(createSaveDocument(sim::createPet(kNow), kNow));
    // The three kinds are checked in this order: text that does not parse, then a root that is not
    // an object, then a version other than 1 or 2. Size matters for numbers too: 1e5000 already
    // fails as text, while 2e400, too large for a double, still parses and is stopped by the
    // version check.
    enum Kind { NotJson, NotObject, BadVersion };
    const struct {
        const char* what;
        std::string text;
        Kind kind;
    } cases[] = {
        {"empty text", "", NotJson},
        {"white space only", " \n", NotJson},
        {"cut short", valid.substr(0, valid.size() - 1), NotJson},
        {"byte-order mark", "\xEF\xBB\xBF" + valid, NotJson},
        {"NUL after the value", valid + std::string(1, '\0'), NotJson},
        {"NUL inside a string",
         R"({"schemaVersion":2,"pet":{"name":"a)" + std::string(1, '\0') + R"("}})", NotJson},
        {"garbage after the value", valid + "x", NotJson},
        {"second value after the first", valid + " {}", NotJson},
        {"form feed after the value", valid + "\f", NotJson},
        {"name that is not UTF-8",
         R"({"schemaVersion":2,"pet":{"name":"a)"
         "\xC3\x28"
         R"("}})",
         NotJson},
        {"lone surrogate escape", R"({"schemaVersion":2,"pet":{"name":"\udc00"}})", NotJson},
        {"comment", R"({"schemaVersion":2} // note)", NotJson},
        {"number beyond long double", R"({"schemaVersion":2,"pet":{"weightLb":1e5000}})", NotJson},
        {"array root", "[]", NotObject},
        {"null root", "null", NotObject},
        {"number root", "2", NotObject},
        {"string root", R"("{}")", NotObject},
        {"boolean root", "true", NotObject},
        {"empty object", "{}", BadVersion},
        {"version 3", R"({"schemaVersion":3,"pet":{}})", BadVersion},
        {"version 0", R"({"schemaVersion":0})", BadVersion},
        {"version 1.5", R"({"schemaVersion":1.5})", BadVersion},
        {"version as a string", R"({"schemaVersion":"2"})", BadVersion},
        {"version null", R"({"schemaVersion":null})", BadVersion},
        {"version beyond a double", R"({"schemaVersion":2e400})", BadVersion},
        {"version in pet only", R"({"pet":{"schemaVersion":2}})", BadVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ParseResult result = parseSaveDocument(c.text, kNow);
        // A fatal check, because the switch below makes sense for refused documents only. It
        // leaves the whole test, so later rows are not tried after a failure.
        ASSERT_FALSE(result.ok());
        switch (c.kind) {
            case NotJson:
                // The wording of a syntax error is left open. It must merely be present and differ
                // from the two fixed messages, so that a caller can tell the kinds apart.
                EXPECT_FALSE(result.error.empty());
                EXPECT_NE(result.error, kRootNotObjectMessage);
                EXPECT_NE(result.error, kUnsupportedVersionMessage);
                break;
            case NotObject:
                // Spelled out instead of using the constant, so a change to the message text
                // itself is noticed.
                EXPECT_EQ(result.error, "Save root must be an object.");
                break;
            case BadVersion:
                EXPECT_EQ(result.error, "Unsupported save schema version.");
                break;
        }
    }
}

TEST(SaveDocumentParse, AcceptsEnvelopeVariantsAndChecksSavedAt) {
    // What a document without a usable pet yields: a new egg born at the load moment, not at the
    // document's savedAt. The row with savedAt 5 and an array for a pet shows the two are
    // independent.
    const Pet egg = sim::createPet(kNow);
    const std::string base = editedText(livingPet(), {});
    // Only the version decides whether an object is accepted. A savedAt that is absent, negative,
    // of the wrong type or later than the load becomes the load moment, while a fraction is cut
    // off, so 5.9 gives 5. With a repeated key the last one counts, which lets version 3 followed
    // by version 2 pass.
    const struct {
        const char* what;
        std::string text;
        Pet pet;
        Timestamp savedAt;
    } cases[] = {
        {"version 1 with no pet and no savedAt", R"({"schemaVersion":1})", egg, kNow},
        {"version 2.0 with a pet that is not a record",
         R"({"schemaVersion":2.0,"pet":[1],"savedAt":5})", egg, 5},
        {"version 1 document with extra keys",
         editedText(livingPet(), {{"/schemaVersion", "1"}, {"/pet/legacyField", "[1,2]"}}),
         livingPet(), kUpdated},
        {"trailing JSON white space", base + " \t\r\n", livingPet(), kUpdated},
        {"leading JSON white space", "\n\t " + base, livingPet(), kUpdated},
        {"duplicate key: the last wins", R"({"schemaVersion":3,"schemaVersion":2})", egg, kNow},
        {"savedAt one ms after now", R"({"schemaVersion":2,"savedAt":)" + str(kNow + 1) + "}", egg,
         kNow},
        {"savedAt equal to now", R"({"schemaVersion":2,"savedAt":)" + str(kNow) + "}", egg, kNow},
        {"savedAt as a string", R"({"schemaVersion":2,"savedAt":"5"})", egg, kNow},
        {"savedAt negative", R"({"schemaVersion":2,"savedAt":-1})", egg, kNow},
        {"savedAt with a fraction", R"({"schemaVersion":2,"savedAt":5.9})", egg, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ParsedSave parsed = parseOk(c.text);
        // Documents stored as version 1 are also reported as version 2, so callers deal with a
        // single schema after loading.
        EXPECT_EQ(parsed.save.schemaVersion, 2);
        EXPECT_EQ(parsed.save.pet, c.pet);
        EXPECT_EQ(parsed.save.savedAt, c.savedAt);
    }
}

// ---- Field repair ----------------------------------------------------------

struct RepairCase {
    const char* what;
    std::vector<Edit> edits;
    // Receives a fresh copy of the base record. An empty function states that the edit must leave
    // no trace, for instance because the edited value is derived from another field.
    std::function<void(Pet&)> expect;  // turns the base record into the expected one
};

// Runs each case from its own base record, so cases cannot affect one another and may be
// reordered. The trace puts the case's description into the failure output.
void runRepairCases(const std::vector<RepairCase>& cases) {
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.what);
        Pet expected = livingPet();
        c.expect(expected);
        EXPECT_EQ(parseOk(editedText(livingPet(), c.edits)).save.pet, expected);
    }
}

// A 7 followed by 399 threes, about 7.3e399 and so beyond the largest double, near 1.8e308. It has
// no point and no exponent, which covers an oversized number written as a plain integer beside
// those written like 1e400.
const std::string k400Digits = std::string(1, '7') + std::string(399, '3');

TEST(SaveDocumentRepair, HeartsAndMeters) {
    // Hearts are rounded with halves going up, then limited to 0 to 4, and set hunger and
    // happiness at 25 points each: 2.5 becomes 3 and hunger 75. For the other meters, absence and
    // damage differ. An absent meter takes a new pet's value (cleanliness 76, health 86, energy
    // 70, discipline 35), whereas one that is present but not a number becomes 0. So an energy of
    // "high" gives 0, yet a stats value that is no record at all gives 70.
    runRepairCases({
        {"hearts 2.5 round up",
         {{"/pet/og/hungerHearts", "2.5"}},
         [](Pet& p) { p.og.hungerHearts = 3, p.stats.hunger = 75; }},
        {"hearts -1 limited to 0",
         {{"/pet/og/hungerHearts", "-1"}},
         [](Pet& p) { p.og.hungerHearts = 0, p.stats.hunger = 0; }},
        {"hearts 7 limited to 4",
         {{"/pet/og/hungerHearts", "7"}},
         [](Pet& p) { p.og.hungerHearts = 4, p.stats.hunger = 100; }},
        {"hearts as a string take 4",
         {{"/pet/og/hungerHearts", R"("3")"}},
         [](Pet& p) { p.og.hungerHearts = 4, p.stats.hunger = 100; }},
        {"missing happy hearts take 4",
         {{"/pet/og/happyHearts", std::nullopt}},
         [](Pet& p) { p.og.happyHearts = 4, p.stats.happiness = 100; }},
        {"stats with health only",
         {{"/pet/stats", R"({"health":50})"}},
         [](Pet& p) { p.stats = {50, 75, 76, 50, 70, 35}; }},
        {"stats with health null",
         {{"/pet/stats", R"({"health":null})"}},
         [](Pet& p) { p.stats = {50, 75, 76, 0, 70, 35}; }},
        {"stored hunger and happiness follow the hearts",
         {{"/pet/stats/hunger", "100"}, {"/pet/stats/happiness", "0"}},
         [](Pet&) {}},
        {"meters of wrong type, out of range, halves",
         {{"/pet/stats",
           R"({"energy":"high","cleanliness":100.5,"discipline":-4,"health":49.5,"extra":3})"}},
         [](Pet& p) { p.stats = {50, 75, 100, 50, 0, 0}; }},
        {"stats not a record",
         {{"/pet/stats", "[1,2]"}},
         [](Pet& p) { p.stats = {50, 75, 76, 86, 70, 35}; }},
        {"og not a record: default device state at lastUpdatedAt",
         {{"/pet/og", "null"}},
         [](Pet& p) {
             // The replacement state is dated at lastUpdatedAt, the limit for og, and not at the
             // load. Its hearts are full, so both derived meters have to rise to 100 with it.
             p.og = sim::createOgState(kUpdated);
             p.stats.hunger = p.stats.happiness = 100;
         }},
    });
}

// Severity is rounded and limited to 0 to 3 before the flag is settled: 3.6 becomes 4 and then 3,
// and 0.4 becomes 0. The pet is sick if either the flag or the severity says so. A pet that ends
// up healthy still keeps its stored sicknessStartedAt.
TEST(SaveDocumentRepair, SicknessAndClock) {
    // The clock word rules over isPaused, which is recomputed from it. For a running clock an
    // unusable age is replaced by lastUpdatedAt - bornAt, or by 0 if that is negative, whereas a
    // finite number is rounded and limited: 1e17 becomes 2^53 - 1 and -5 becomes 0. The pomYears
    // field is limited to 99 on its own and not derived from the age.
    runRepairCases({
        {"sick with severity 0 gets 1",
         {{"/pet/og/isSick", "true"}, {"/pet/og/sicknessSeverity", "0"}},
         [](Pet& p) { p.og.sicknessSeverity = 1; }},
        {"not sick with severity 2 becomes sick",
         {{"/pet/og/isSick", "false"}, {"/pet/og/sicknessSeverity", "2"}},
         [](Pet&) {}},
        {"severity 3.6 limited to 3",
         {{"/pet/og/isSick", "false"}, {"/pet/og/sicknessSeverity", "3.6"}},
         [](Pet& p) { p.og.sicknessSeverity = 3; }},
        {"isSick as a string, severity 0.4",
         {{"/pet/og/isSick", R"("yes")"}, {"/pet/og/sicknessSeverity", "0.4"}},
         [](Pet& p) { p.og.isSick = false, p.og.sicknessSeverity = 0; }},
        {"sick without severity",
         {{"/pet/og/sicknessSeverity", std::nullopt}},
         [](Pet& p) { p.og.sicknessSeverity = 1; }},
        {"setting pauses",
         {{"/pet/og/clockState", R"("setting")"}},
         [](Pet& p) { p.og.clockState = ClockState::Setting, p.og.isPaused = true; }},
        {"paused pauses whatever isPaused says",
         {{"/pet/og/clockState", R"("paused")"}, {"/pet/og/isPaused", "false"}},
         [](Pet& p) { p.og.clockState = ClockState::Paused, p.og.isPaused = true; }},
        {"running is not paused whatever isPaused says",
         {{"/pet/og/isPaused", "true"}},
         [](Pet&) {}},
        {"unset drops clockSetAt and age",
         {{"/pet/og/clockState", R"("unset")"}},
         [](Pet& p) {
             // An unset clock cannot have counted any time, so both values that depend on it are
             // cleared even though the stored ones were valid.
             p.og.clockState = ClockState::Unset;
             p.og.clockSetAt.reset();
             p.og.unpausedAgeMs = 0;
         }},
        {"unknown clock word becomes unset",
         {{"/pet/og/clockState", R"("winding")"}},
         [](Pet& p) {
             p.og.clockState = ClockState::Unset;
             p.og.clockSetAt.reset();
             p.og.unpausedAgeMs = 0;
         }},
        {"running without clockSetAt takes the limit",
         {{"/pet/og/clockSetAt", "null"}},
         [](Pet& p) { p.og.clockSetAt = kUpdated; }},
        {"clockSetAt after lastUpdatedAt takes the limit",
         {{"/pet/og/clockSetAt", str(kUpdated + 1)}},
         [](Pet& p) { p.og.clockSetAt = kUpdated; }},
        {"running without age takes lastUpdatedAt - bornAt",
         {{"/pet/og/unpausedAgeMs", std::nullopt}},
         [](Pet& p) { p.og.unpausedAgeMs = kUpdated - kBorn; }},
        {"age hint is 0 when bornAt is later than lastUpdatedAt",
         {{"/pet/og/unpausedAgeMs", R"("12")"}, {"/pet/bornAt", str(kNow)}},
         [](Pet& p) { p.og.unpausedAgeMs = 0, p.bornAt = kNow; }},
        {"age beyond 2^53 - 1 is limited",
         {{"/pet/og/unpausedAgeMs", "1e17"}},
         [](Pet& p) { p.og.unpausedAgeMs = kMaxUnpausedAgeMs; }},
        {"negative age is limited to 0",
         {{"/pet/og/unpausedAgeMs", "-5"}},
         [](Pet& p) { p.og.unpausedAgeMs = 0; }},
        {"age 2.5 rounds up",
         {{"/pet/og/unpausedAgeMs", "2.5"}},
         [](Pet& p) { p.og.unpausedAgeMs = 3; }},
        {"pomYears limited, not recomputed",
         {{"/pet/og/pomYears", "150"}},
         [](Pet& p) { p.og.pomYears = 99; }},
    });
}

TEST(SaveDocumentRepair, DeathCallAndFlags) {
    // Only a boolean true marks a pet as dead; the string "true" does not. Cause and moment of
    // death are kept for a dead pet alone. Optional moments that lie after their limit become
    // null, as null is a valid value for them, while required og moments are set to the limit. A
    // running clock's clockSetAt is the exception, being optional by type but needed while the
    // clock runs.
    runRepairCases({
        {"dead without cause gets unknown",
         {{"/pet/og/death", R"({"isDead":true,"diedAt":)" + str(kUpdated - 1) + "}"}},
         [](Pet& p) {
             p.og.death = {true, DeathCause::Unknown, kUpdated - 1};
         }},
        {"dead with an unknown cause word",
         {{"/pet/og/death", R"({"isDead":true,"cause":"boredom","diedAt":null})"}},
         [](Pet& p) {
             // A dead pet needs a cause but may lack a moment, so an unknown word turns into
             // Unknown and the null moment stays null.
             p.og.death = {true, DeathCause::Unknown, std::nullopt};
         }},
        // A dead pet's lastUpdatedAt stands still while its death is recorded at a
        // later load, so its moment of death is limited by the load, not the update.
        {"dead with diedAt after lastUpdatedAt keeps it",
         {{"/pet/og/death", R"({"isDead":true,"cause":"overweight","diedAt":)" + str(kNow) + "}"}},
         [](Pet& p) {
             p.og.death = {true, DeathCause::Overweight, kNow};
         }},
        {"dead with a future diedAt keeps the cause, drops the moment",
         {{"/pet/og/death",
           R"({"isDead":true,"cause":"overweight","diedAt":)" + str(kNow + 1) + "}"}},
         [](Pet& p) {
             // One millisecond past the load is enough to reject the moment. The cause is judged
             // separately and survives.
             p.og.death = {true, DeathCause::Overweight, std::nullopt};
         }},
        {"living pet loses cause and moment",
         {{"/pet/og/death", R"({"isDead":false,"cause":"neglect","diedAt":5})"}},
         [](Pet&) {}},
        {"isDead as a string counts as alive",
         {{"/pet/og/death", R"({"isDead":"true","cause":"neglect","diedAt":5})"}},
         [](Pet&) {}},
        {"death not a record", {{"/pet/og/death", "true"}}, [](Pet&) {}},
        {"call of kind none keeps its moment",
         {{"/pet/og/attentionCall/kind", R"("none")"}},
         [](Pet& p) { p.og.attentionCall.kind = AttentionKind::None; }},
        {"unknown call kind becomes none, moment kept",
         {{"/pet/og/attentionCall/kind", R"("tea")"}},
         [](Pet& p) { p.og.attentionCall.kind = AttentionKind::None; }},
        {"open call keeps a null moment",
         {{"/pet/og/attentionCall/startedAt", "null"}},
         [](Pet& p) { p.og.attentionCall.startedAt.reset(); }},
        {"call moment after the limit becomes null",
         {{"/pet/og/attentionCall/startedAt", str(kUpdated + 1)}},
         [](Pet& p) { p.og.attentionCall.startedAt.reset(); }},
        {"call not a record",
         {{"/pet/og/attentionCall", R"("hunger")"}},
         [](Pet& p) { p.og.attentionCall = {}; }},
        {"sicknessStartedAt after the limit becomes null",
         {{"/pet/og/sicknessStartedAt", str(kUpdated + 1)}},
         [](Pet& p) { p.og.sicknessStartedAt.reset(); }},
        {"flags of wrong type take their defaults",
         {{"/pet/og/soundEnabled", R"("no")"}, {"/pet/og/lightsOff", "1"}},
         [](Pet& p) { p.og.soundEnabled = true, p.og.lightsOff = false; }},
        {"counters limited to their ranges",
         {{"/pet/og/disciplineMeter", "120"},
          {"/pet/og/poopCount", "12"},
          {"/pet/og/careMistakes", "-3"},
          {"/pet/og/careHistory/poopNeglectMinutes", "2e6"},
          {"/pet/og/careHistory/mealsFed", "999.5"},
          {"/pet/og/careHistory/gamesPlayed", "null"}},
         [](Pet& p) {
             // Rounding comes before limiting: 999.5 meals round to 1000 and are then cut to 999.
             // A value of the wrong type, such as the null for gamesPlayed, counts as 0.
             p.og.disciplineMeter = 100, p.og.poopCount = 9, p.og.careMistakes = 0;
             p.og.careHistory.poopNeglectMinutes = 999999, p.og.careHistory.mealsFed = 999;
             p.og.careHistory.gamesPlayed = 0;
         }},
    });
}

// Returns one sample as raw text, since edits plant text and not JSON values.
std::string sampleJson(Timestamp at, int weightLb) {
    return R"({"timestamp":)" + str(at) + R"(,"weightLb":)" + std::to_string(weightLb) + "}";
}

TEST(SaveDocumentRepair, WeightAndSamples) {
    std::string twenty = "[";
    // Timestamps and weights both rise with i, from 10 to 29 lb, so the expected list shows
    // exactly which entries were dropped.
    for (int i = 0; i < 20; ++i) twenty += (i ? "," : "") + sampleJson(kBorn + i, 10 + i);
    twenty += "]";
    const std::string samples = "/pet/og/careHistory/weightSamples";

    runRepairCases({
        {"twenty samples keep the newest sixteen",
         {{samples, twenty}},
         [](Pet& p) {
             // The base record's five samples must go first. Of the twenty, the first four are
             // dropped (20 - 16 = 4), leaving weights 14 to 29 in their stored order.
             auto& kept = p.og.careHistory.weightSamples;
             kept.clear();
             for (int i = 4; i < 20; ++i) kept.push_back({kBorn + i, 10 + i});
         }},
        {"samples that are only numbers",
         {{samples, "[1,2,3]"}},
         [](Pet& p) {
             // With no usable record in the list, one sample is made from the limit and the pet's
             // weight, so the history does not end up empty.
             p.og.careHistory.weightSamples = {{kUpdated, 23}};
         }},
        {"samples not an array",
         {{samples, R"({"timestamp":1,"weightLb":9})"}},
         [](Pet& p) {
             // A single sample stored without its array is not accepted as a list of one; it is
             // discarded like any other wrong type.
             p.og.careHistory.weightSamples = {{kUpdated, 23}};
         }},
        {"non-records dropped before the limit of sixteen, samples repaired",
         {{samples, "[5,null," + sampleJson(kBorn, 150) + R"(,"x",{"timestamp":)" +
                        str(kUpdated + 1) + R"(,"weightLb":"7"},{}])"}},
         [](Pet& p) {
             // Three of the six entries are records. The first has its weight cut from 150 to 99.
             // The second has a moment past the limit and a weight stored as a string, so both
             // fall back, to kUpdated and the pet's 23 lb. The empty one falls back the same way.
             p.og.careHistory.weightSamples = {{kBorn, 99}, {kUpdated, 23}, {kUpdated, 23}};
         }},
        {"missing pet weight: 5 lb, and samples without weight follow it",
         {{"/pet/og/weightLb", std::nullopt}, {samples, R"([{"timestamp":7}])"}},
         [](Pet& p) {
             // The pet's weight must be repaired before its samples, because they take the
             // repaired value: 5 lb here, not the 23 lb of the base record.
             p.og.weightLb = 5;
             p.og.careHistory.weightSamples = {{7, 5}};
         }},
        {"weight 0 becomes 1", {{"/pet/og/weightLb", "0"}}, [](Pet& p) { p.og.weightLb = 1; }},
        {"weight 99.5 limited to 99",
         {{"/pet/og/weightLb", "99.5"}},
         [](Pet& p) { p.og.weightLb = 99; }},
        {"care history not a record",
         {{"/pet/og/careHistory", "[]"}},
         [](Pet& p) { p.og.careHistory = sim::createCareHistory(kUpdated, 23); }},
    });
}

TEST(SaveDocumentRepair, IdentityWordsAndForms) {
    // Parentheses matter: with braces this would be a string of two characters, the one with code
    // 40 and an n. The lambda below may hold it by reference because it runs before runRepairCases
    // returns.
    const std::string forty(40, 'n');
    // Words are matched exactly, so "Happy" with a capital is unknown and becomes neutral. An
    // empty id is rebuilt from the load moment and not from bornAt, whereas a name counts as
    // usable as soon as it has one character, even a space.
    runRepairCases({
        {"name of 40 characters kept",
         {{"/pet/name", jsonString(forty)}},
         [&](Pet& p) { p.name = forty; }},
        {"name of a single space kept", {{"/pet/name", R"(" ")"}}, [](Pet& p) { p.name = " "; }},
        {"empty name becomes Mochi", {{"/pet/name", R"("")"}}, [](Pet& p) { p.name = "Mochi"; }},
        {"name that is a number becomes Mochi",
         {{"/pet/name", "5"}},
         [](Pet& p) { p.name = "Mochi"; }},
        {"empty id takes pet-now",
         {{"/pet/id", R"("")"}},
         [](Pet& p) { p.id = "pet-" + str(kNow); }},
        {"unknown words take egg and neutral",
         {{"/pet/stage", R"("hatchling")"}, {"/pet/mood", R"("Happy")"}},
         [](Pet& p) { p.stage = sim::Stage::Egg, p.mood = sim::Mood::Neutral; }},
        {"unknown forms",
         {{"/pet/og/evolution/previousForm", R"("dragon")"},
          {"/pet/og/evolution/characterForm", R"("dragon")"},
          {"/pet/og/evolution/adultForm", "7"}},
         [](Pet& p) {
             // An unknown previous form becomes empty, but the current form cannot be empty and
             // becomes the egg. The number planted as adult form also gives empty, which the base
             // record already has, so nothing is expected for it.
             p.og.evolution.previousForm.reset();
             p.og.evolution.characterForm = CharacterForm::Egg;
         }},
        {"known adult form kept, forms not checked against the stage",
         {{"/pet/og/evolution/adultForm", R"("bloom")"}},
         [](Pet& p) { p.og.evolution.adultForm = CharacterForm::Bloom; }},
        {"evolution not a record",
         {{"/pet/og/evolution", "null"}},
         [](Pet& p) { p.og.evolution = sim::createEvolution(kUpdated); }},
        {"future animation start becomes null",
         {{"/pet/og/evolution/evolutionAnimationStartedAt", str(kUpdated + 1)}},
         [](Pet& p) { p.og.evolution.evolutionAnimationStartedAt.reset(); }},
    });
}

TEST(SaveDocumentRepair, TimestampsAndLimits) {
    // Moments of the pet are limited by the load, moments inside og by the repaired lastUpdatedAt,
    // so that one has to be settled first. The comparison comes before the fraction is dropped:
    // kNow + 0.5 is too late and falls back to lastUpdatedAt instead of being floored to kNow, and
    // -0.5 is refused as negative.
    runRepairCases({
        {"lastUpdatedAt after now becomes now, which then limits og",
         {{"/pet/lastUpdatedAt", str(kNow + 1)},
          {"/pet/og/hungerHeartLastChangedAt", str(kNow)},
          {"/pet/og/poopLastDroppedAt", str(kNow + 1)}},
         [](Pet& p) {
             // The stored value was one millisecond too late and becomes the load moment. That
             // raises the og limit from kUpdated to kNow, which is why a heart moment of kNow is
             // now kept.
             p.lastUpdatedAt = kNow;
             p.og.hungerHeartLastChangedAt = kNow;
             p.og.poopLastDroppedAt = kNow;
         }},
        {"og moment after lastUpdatedAt but before now takes lastUpdatedAt",
         {{"/pet/og/hungerHeartLastChangedAt", str(kUpdated + 1)}},
         [](Pet& p) { p.og.hungerHeartLastChangedAt = kUpdated; }},
        {"pet moments are limited by now, not by lastUpdatedAt",
         {{"/pet/lastFedAt", str(kNow)}, {"/pet/bornAt", str(kNow + 1)}},
         [](Pet& p) { p.lastFedAt = kNow, p.bornAt = kNow; }},
        {"missing care moments take lastUpdatedAt",
         {{"/pet/lastCleanedAt", std::nullopt}, {"/pet/lastTreatedAt", R"("x")"}},
         [](Pet& p) { p.lastCleanedAt = p.lastTreatedAt = kUpdated; }},
        {"negative moments are not timestamps",
         {{"/pet/lastFedAt", "-1"}, {"/pet/lastPlayedAt", "-0.5"}},
         [](Pet& p) { p.lastFedAt = p.lastPlayedAt = kUpdated; }},
        {"a fraction is floored",
         {{"/pet/lastFedAt", str(kUpdated - 2) + ".75"}, {"/pet/og/clockSetAt", "1.5"}},
         [](Pet& p) { p.lastFedAt = kUpdated - 2, p.og.clockSetAt = 1; }},
        {"a fraction just after the limit is later than the limit",
         {{"/pet/lastFedAt", str(kNow) + ".5"}},
         [](Pet& p) { p.lastFedAt = kUpdated; }},
        {"the largest integer is later than now",
         {{"/pet/lastFedAt", "9223372036854775807"}},
         [](Pet& p) { p.lastFedAt = kUpdated; }},
        {"numbers beyond a double take their field's fallback",
         {{"/pet/og/hungerHearts", "1e400"},
          {"/pet/og/careMistakes", k400Digits},
          {"/pet/og/weightLb", "-1e400"},
          {"/pet/og/unpausedAgeMs", "1e400"},
          {"/pet/lastFedAt", "1e400"},
          {"/pet/stats/health", "1e400"}},
         [](Pet& p) {
             // A number no double can hold is treated like a wrong type and not as a very large
             // value. So the weight of -1e400 gives the default 5 and not the minimum 1, and
             // health gives 0. Compare the next case, where 2^64 - 1 and 1e308 are finite and end
             // at the upper limits 9 and 999.
             p.og.hungerHearts = 4, p.stats.hunger = 100;
             p.og.careMistakes = 0, p.og.weightLb = 5;
             p.og.unpausedAgeMs = kUpdated - kBorn;
             p.lastFedAt = kUpdated;
             p.stats.health = 0;
         }},
        {"large finite numbers are limited, not replaced",
         {{"/pet/og/poopCount", "18446744073709551615"}, {"/pet/og/disciplineMisses", "1e308"}},
         [](Pet& p) { p.og.poopCount = 9, p.og.disciplineMisses = 999; }},
    });
}

// The repair operations stand on their own, with absence as nullptr.
TEST(SaveDocumentRepair, OperationsTakeAbsentValuesAsWrongType) {
    EXPECT_EQ(repairPet(nullptr, kNow), sim::createPet(kNow));
    // The third argument is the age to assume for a running clock. It has no effect here, because
    // the default state has its clock unset and an age of 0.
    EXPECT_EQ(repairOgState(nullptr, kUpdated, 5), sim::createOgState(kUpdated));
    EXPECT_EQ(repairCareHistory(nullptr, kUpdated, 23), sim::createCareHistory(kUpdated, 23));
    EXPECT_EQ(repairEvolution(nullptr, kUpdated), sim::createEvolution(kUpdated));

    const StoredJson running = StoredJson::parse(R"({"clockState":"running"})");
    // The same argument does count once the clock runs and no age is stored. The set moment is
    // absent too, so it takes the limit passed as second argument.
    const sim::OgState og = repairOgState(&running, kUpdated, 1234);
    EXPECT_EQ(og.unpausedAgeMs, 1234);
    EXPECT_EQ(og.clockSetAt, kUpdated);
}

}  // namespace
}  // namespace pomvee::persist
