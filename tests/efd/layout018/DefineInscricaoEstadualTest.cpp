// The registration a participant is declared with, as a decision table over a stub check and a
// stub entity register: which rows are checked at all, when the entity's current registration
// replaces the row's, and when that one is recorded as invalid.

#include "efd/layouts/hooks/DefineInscricaoEstadual.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

using namespace efd;

namespace {

struct Case {
    const char* what;
    RegistrationCandidate row;
    bool validate;
    std::string want;
    bool wantInvalid;
    int wantChecks;
    int wantLookups;
};

TEST(DefineInscricaoEstadualTest, TheRegistrationOfEachKindOfRow)
{
    // Registrations the stub library refuses, by state; entity 7 is in Pernambuco.
    const std::set<std::pair<std::string, std::string>> refused = {
        {"111", "SP"}, {"222", "SP"}, {"333", "PE"}, {"444", "PE"}, {"900", "MG"}};
    const std::map<std::int64_t, EntityRegistration> entities = {
        {5, {"222", "SP"}}, // invalid too
        {6, {"555", "SP"}}, // valid
        {7, {"666", "PE"}}, // valid, differs from the notes' 777
        {8, {"444", "PE"}}, // invalid, differs
        {9, {"777", "PE"}}, // equal to the note's
        {10, {"", "SP"}},   // "ISENTO"
    };
    const Case cases[] = {
        {"a natural person is never checked", {"SP", "111", "F", "NF", 5}, true, "111", false, 0, 0},
        {"a participant of a key list is never checked", {"SP", "111", "J", "FE", 5}, true, "111", false, 0, 0},
        {"the setting off: no check", {"SP", "111", "J", "NF", 5}, false, "111", false, 0, 0},
        {"a blank registration is not checked", {"SP", "", "J", "NF", 5}, true, "", false, 0, 0},
        {"a bank agency has no entity to look up", {"SP", "111", "J", "NF", std::nullopt}, true, "111", false, 0, 0},
        {"invalid, the entity's invalid too: the entity's, recorded", {"SP", "111", "J", "NF", 5}, true, "222", true, 2, 1},
        {"invalid, the entity's valid: the entity's", {"SP", "111", "J", "NF", 6}, true, "555", false, 2, 1},
        {"invalid, the entity exempt: none, not checked", {"SP", "111", "J", "NF", 10}, true, "", false, 1, 1},
        {"valid outside Pernambuco: the row's, no look-up", {"MG", "901", "J", "NF", 5}, true, "901", false, 1, 0},
        {"Pernambuco, valid and equal to the entity's", {"PE", "777", "J", "NF", 9}, true, "777", false, 1, 1},
        {"Pernambuco, differing, the entity's valid", {"PE", "777", "J", "NF", 7}, true, "666", false, 2, 1},
        {"Pernambuco, differing, the entity's invalid: recorded", {"PE", "777", "J", "NF", 8}, true, "444", true, 2, 1},
        {"Pernambuco, invalid: the entity's", {"PE", "333", "J", "NF", 7}, true, "666", false, 2, 1},
    };
    for (const Case& c : cases) {
        int checks = 0, lookups = 0;
        const RegistrationCheck check = [&](std::string_view ie, std::string_view uf) {
            ++checks;
            return refused.count({std::string(ie), std::string(uf)}) ? 1 : 0;
        };
        const EntityLookup entity = [&](std::int64_t id) {
            ++lookups;
            return entities.at(id);
        };
        const RegistrationChoice got = DefineInscricaoEstadual(c.row, c.validate, check, entity);
        EXPECT_EQ(got.ie, c.want) << c.what;
        EXPECT_EQ(got.invalid, c.wantInvalid) << c.what;
        EXPECT_EQ(checks, c.wantChecks) << c.what;
        EXPECT_EQ(lookups, c.wantLookups) << c.what;
    }
}

// The same rules in the PGVAT's form, whose lines keep their values untrimmed: a participant
// without registration is declared with one blank; any other choice is the EFD's.
TEST(DefineInscricaoEstadualTest, ThePgvatFormDeclaresNoRegistrationAsOneBlank)
{
    const RegistrationCheck check = [](std::string_view ie, std::string_view) { return ie == "111" ? 1 : 0; };
    const EntityLookup entity = [](std::int64_t id) { return id == 10 ? EntityRegistration{"", "SP"} : EntityRegistration{"555", "SP"}; };
    const struct {
        const char* what;
        RegistrationCandidate row;
        std::string efd;
        std::string pgvat;
    } cases[] = {
        {"a natural person without registration", {"SP", "", "F", "NF", 5}, "", " "},
        {"invalid, the entity exempt", {"SP", "111", "J", "NF", 10}, "", " "},
        {"invalid, the entity's valid", {"SP", "111", "J", "NF", 6}, "555", "555"},
        {"valid", {"SP", "222", "J", "NF", 6}, "222", "222"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DefineInscricaoEstadual(c.row, true, check, entity).ie, c.efd) << c.what;
        EXPECT_EQ(DefineInscricaoEstadual(c.row, true, check, entity, RegistrationForm::Pgvat).ie, c.pgvat) << c.what;
    }
}

TEST(DefineInscricaoEstadualTest, ARegistrationIsDeclaredWithoutSeparatorsAndExemptAsNone)
{
    const std::pair<const char*, const char*> cases[] = {
        {"110.042.490-114", "110042490114"}, {" 12/345 678 ", "12345678"}, {"ISENTO", ""},
        {"  isento ", ""},                    {"Isento", ""},               {"", ""},
        {"ISENTOS", "ISENTOS"},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(registrationText(in), want) << in;
}

} // namespace
