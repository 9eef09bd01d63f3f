// A small valid pair of data files for the chart tests, recorded in
// Europe/Berlin: one game on the last evening of 2019 and one on New Year's
// Day 2021, with no game in 2020 between them.
//   2019: Ann busts on T20, S25, D25; Bob throws S1.
//   2021: Bob throws S20; Dee takes part without a round.
#pragma once

#include <string>

#include "support/temporary_directory.h"

namespace oche::testing {

inline const std::string kChartGames =
    "Tue Dec 31 20:00:00 2019,101,Single Out,Ann,Bob,,,,,,,\n"
    "Fri Jan 01 10:00:00 2021,301,Double Out,Bob,Dee,,,,,,,\n";

inline const std::string kChartRounds =
    "Tue Dec 31 20:00:30 2019,0,Ann,T20,S25,D25,135,101,BUST\n"
    "Tue Dec 31 20:01:00 2019,1,Bob,S1,,,1,101,100\n"
    "Fri Jan 01 10:00:30 2021,0,Bob,S20,,,20,301,281\n";

}  // namespace oche::testing
