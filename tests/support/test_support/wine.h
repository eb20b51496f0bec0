// Whether a Windows test program runs under Wine rather than Windows: for
// the few expectations where Wine is known to behave otherwise, each
// recorded where it is checked, with its reason. Always false on Linux.
#pragma once

bool RunningUnderWine();
