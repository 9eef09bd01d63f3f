/*
 * Defines the statistics table's columns as a constant array of StatisticsColumn entries. Each
 * entry pairs its head texts and sort key with function pointers for a cell's tooltip, text and
 * comparison. Most columns are quotients: each Ratio constant, used as a template argument, stamps
 * out its own tooltip, writer and comparator at compile time, so a column holds only plain
 * function pointers. Every comparator falls back to compare_names, so two records compare equal
 * only for equal names. find_sort_column maps a "sort" value to its column by a linear scan.
 */
#include "pages/statistics/statistics_columns.h"

#include "cgi/response.h"

namespace oche {
namespace {

enum class Order { kAscending, kDescending };

// A figure that is the quotient of two of a record's counters. A record whose
// divisor is 0 has no figure: it shows "-", may explain why in its tooltip,
// and sorts after every record that has one, in either order.
struct Ratio {
  // The numerator returns double, so the quotient is never an integer division.
  double (*numerator)(const PlayerStatistics&);
  std::uint32_t (*divisor)(const PlayerStatistics&);
  double scale;  // 100 for a percentage, which sorts by the plain quotient
  Order order;
  const char* no_figure_title;  // nullptr for no tooltip
};

// Binding a constexpr Ratio as the template argument gives each column its own function, whose
// address fits the plain function pointers of StatisticsColumn.
template <const Ratio& ratio>
const char* ratio_cell_title(const PlayerStatistics& record) {
  return ratio.divisor(record) == 0 ? ratio.no_figure_title : nullptr;
}

template <const Ratio& ratio>
void write_ratio_cell(ResponseWriter& out, const PlayerStatistics& record) {
  const std::uint32_t divisor = ratio.divisor(record);
  if (divisor == 0) {
    out.text("-");
    return;
  }
  // Scaled before dividing, so a percentage rounds as people expect (1/3 shows 33.3).
  out.formatted("%.1f", ratio.numerator(record) * ratio.scale / divisor);
}

template <const Ratio& ratio>
int compare_ratio(const PlayerStatistics& a, const PlayerStatistics& b) {
  const std::uint32_t divisor_a = ratio.divisor(a);
  const std::uint32_t divisor_b = ratio.divisor(b);
  if (divisor_a != 0 && divisor_b != 0) {
    // Compared unscaled: the scale multiplies both sides alike and cannot change the order.
    const double value_a = ratio.numerator(a) / divisor_a;
    const double value_b = ratio.numerator(b) / divisor_b;
    if (value_a != value_b) {
      const bool a_first = ratio.order == Order::kAscending ? value_a < value_b : value_a > value_b;
      return a_first ? -1 : 1;
    }
  } else if (divisor_a != 0 || divisor_b != 0) {
    // Exactly one side has no figure, and it goes after in either order. For example, divisors 0
    // and 5 return 1, which puts b first.
    return divisor_a == 0 ? 1 : -1;
  }
  // Equal figures, or two records both without one, fall back to names so the order stays total.
  return compare_names(a, b);
}

template <const Ratio& ratio>
constexpr StatisticsColumn ratio_column(const char* title, const char* header, const char* sort_key) {
  return {title, header, sort_key, ratio_cell_title<ratio>, write_ratio_cell<ratio>, compare_ratio<ratio>};
}

double score(const PlayerStatistics& record) { return static_cast<double>(record.total_score); }
double seconds(const PlayerStatistics& record) { return record.total_seconds; }
double doubles(const PlayerStatistics& record) { return record.multiplier_counts[1]; }
double triples(const PlayerStatistics& record) { return record.multiplier_counts[2]; }
double busts(const PlayerStatistics& record) { return record.bust_count; }
double misses(const PlayerStatistics& record) { return record.miss_count; }
template <int place>
double finishes(const PlayerStatistics& record) {
  return record.place_counts[place];
}

std::uint32_t rounds(const PlayerStatistics& record) { return record.round_count; }
std::uint32_t sections(const PlayerStatistics& record) { return record.section_count; }
std::uint32_t throws(const PlayerStatistics& record) { return record.throw_count; }
std::uint32_t games(const PlayerStatistics& record) { return record.game_count; }

constexpr Ratio kTime{seconds, rounds, 1, Order::kAscending, "No rounds"};
constexpr Ratio kScore{score, rounds, 1, Order::kDescending, "No rounds"};
constexpr Ratio kDouble{doubles, sections, 100, Order::kDescending, "No sections"};
constexpr Ratio kTriple{triples, sections, 100, Order::kDescending, "No sections"};
constexpr Ratio kBust{busts, rounds, 100, Order::kAscending, "No rounds"};
// Throws are sections plus misses, so a zero divisor means neither happened, hence the tooltip.
constexpr Ratio kMisses{misses, throws, 100, Order::kAscending, "No sections and misses"};
// place is 0-based: kPlace<0> reads place_counts[0], the first places.
template <int place>
constexpr Ratio kPlace{finishes<place>, games, 100, Order::kDescending, nullptr};

const char* no_cell_title(const PlayerStatistics&) { return nullptr; }

void write_name_cell(ResponseWriter& out, const PlayerStatistics& record) { out.escaped(record.name); }

void write_game_count_cell(ResponseWriter& out, const PlayerStatistics& record) { out.formatted("%u", record.game_count); }

int compare_game_counts(const PlayerStatistics& a, const PlayerStatistics& b) {
  // More games come first; equal counts are ordered by name.
  if (a.game_count != b.game_count) return a.game_count > b.game_count ? -1 : 1;
  return compare_names(a, b);
}

}  // namespace

// The place keys are the placement texts "1st" to "9th".
static constexpr auto kColumns = std::to_array<StatisticsColumn>({
    {"Player name", "Name", nullptr, no_cell_title, write_name_cell, compare_names},
    {"Number of played games", "Games", "games", no_cell_title, write_game_count_cell, compare_game_counts},
    ratio_column<kTime>("Average duration per round", "Time (s)", "time"),
    ratio_column<kScore>("Average score per round", "Score", "score"),
    ratio_column<kDouble>("Amount of double sections", "Double (%)", "double"),
    ratio_column<kTriple>("Amount of triple sections", "Triple (%)", "triple"),
    ratio_column<kBust>("Amount of bust rounds", "Bust (%)", "bust"),
    ratio_column<kMisses>("Amount of missed dart throws", "Misses (%)", "misses"),
    ratio_column<kPlace<0>>("Amount of games finished 1st", "1st (%)", "1st"),
    ratio_column<kPlace<1>>("Amount of games finished 2nd", "2nd (%)", "2nd"),
    ratio_column<kPlace<2>>("Amount of games finished 3rd", "3rd (%)", "3rd"),
    ratio_column<kPlace<3>>("Amount of games finished 4th", "4th (%)", "4th"),
    ratio_column<kPlace<4>>("Amount of games finished 5th", "5th (%)", "5th"),
    ratio_column<kPlace<5>>("Amount of games finished 6th", "6th (%)", "6th"),
    ratio_column<kPlace<6>>("Amount of games finished 7th", "7th (%)", "7th"),
    ratio_column<kPlace<7>>("Amount of games finished 8th", "8th (%)", "8th"),
    ratio_column<kPlace<8>>("Amount of games finished 9th", "9th (%)", "9th"),
});

// std::to_array deduces the 17 entries; the span lets other files iterate over them without
// knowing the count.
const std::span<const StatisticsColumn> statistics_columns = kColumns;

const StatisticsColumn* find_sort_column(std::string_view key) {
  for (const StatisticsColumn& column : statistics_columns) {
    // The name column's null sort_key is skipped before the comparison, so no key selects it, and
    // an empty key matches nothing.
    if (column.has_sort_key() && key == column.sort_key) return &column;
  }
  return nullptr;
}

int compare_names(const PlayerStatistics& a, const PlayerStatistics& b) {
  // char_traits<char> compares as unsigned char, and a prefix comes first.
  const int order = a.name.compare(b.name);
  // Reduces compare's sign to -1, 0 or 1; "Al" against "Alan" gives -1.
  return (order > 0) - (order < 0);
}

}  // namespace oche
