// calendar reads and writes its numbers in decimal, as "%d" does.
#pragma once

inline constexpr unsigned decimal_base = 10;
