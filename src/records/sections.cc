/*
 * Builds the section table at compile time from names ordered singles, doubles, triples, then
 * bulls, so each entry's number and multiplier follow from its position; find_section parses a
 * name straight to that position instead of searching.
 */
#include "records/sections.h"

namespace oche {
namespace {

constexpr std::string_view kNames[kSectionCount] = {
    "S1",  "S2",  "S3",  "S4",  "S5",  "S6",  "S7",  "S8",  "S9",  "S10", "S11", "S12", "S13",
    "S14", "S15", "S16", "S17", "S18", "S19", "S20", "D1",  "D2",  "D3",  "D4",  "D5",  "D6",
    "D7",  "D8",  "D9",  "D10", "D11", "D12", "D13", "D14", "D15", "D16", "D17", "D18", "D19",
    "D20", "T1",  "T2",  "T3",  "T4",  "T5",  "T6",  "T7",  "T8",  "T9",  "T10", "T11", "T12",
    "T13", "T14", "T15", "T16", "T17", "T18", "T19", "T20", "S25", "D25"};

constexpr std::array<Section, kSectionCount> make_sections() {
  std::array<Section, kSectionCount> table{};
  for (int i = 0; i < kSectionCount; ++i) {
    // For i = 45: number 45 % 20 + 1 = 6 and multiplier 45 / 20 + 1 = 3, giving T6 scoring 18; i =
    // 61 gives 25 times 2, D25 scoring 50.
    int number = i < 60 ? i % 20 + 1 : 25;
    int multiplier = i < 60 ? i / 20 + 1 : i - 59;
    table[i] = {kNames[i], i, number * multiplier, number, multiplier};
  }
  return table;
}

}  // namespace

constinit const std::array<Section, kSectionCount> sections = make_sections();

constinit const std::array<std::string_view, kMaxPlayers> placements = {"1st", "2nd", "3rd", "4th", "5th",
                                                              "6th", "7th", "8th", "9th"};

const Section* find_section(std::string_view name) {
  // Equivalent to comparing with all 62 names: a ring letter, then a number
  // 1 to 20 (or 25 outside the triple ring) written without a leading zero.
  if (name.size() < 2 || name.size() > 3) return nullptr;
  int ring = name[0] == 'S' ? 0 : name[0] == 'D' ? 1 : name[0] == 'T' ? 2 : -1;
  // A second byte of 1 to 9 rules out a leading zero, such as "S05", and a lone "S0".
  if (ring < 0 || name[1] < '1' || name[1] > '9') return nullptr;
  int number = name[1] - '0';
  if (name.size() == 3) {
    if (name[2] < '0' || name[2] > '9') return nullptr;
    number = number * 10 + (name[2] - '0');
  }
  if (number >= 1 && number <= 20) return &sections[ring * 20 + number - 1];
  // 25 only counts in the single and double rings, so T25 and 21 to 99 return nullptr.
  if (number == 25 && ring < 2) return &sections[kSingleBull + ring];
  return nullptr;
}

}  // namespace oche
