// calendar's answers by its own layout, with the model's weekdays and month
// lengths (see answers.h).
#include "answers.h"

#include <array>

#include "model.h"

std::string answer_to(std::int64_t year, std::int64_t month)
{
    std::array<char, heading_capacity + grid_capacity> room{};
    char* out = lay_out_heading(static_cast<std::int32_t>(year), static_cast<std::int32_t>(month),
                                room.data());
    out = lay_out_grid(expected_weekday(year, month),
                       static_cast<std::int32_t>(expected_month_length(year, month)), out);
    return std::string(room.data(), out);
}
