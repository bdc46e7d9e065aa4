#include "models/label_spec.h"

#include "models/errors.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(LabelSpec)
};
}  // namespace

namespace {

// NaN and infinity fail too: no sheet can be laid out with them.
bool all_positive(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v) && v > 0.0; });
}

// Same for margins and gaps.
bool all_non_negative(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v) && v >= 0.0; });
}

// Tolerance for grids that fill the page exactly but pick up rounding on the way.
constexpr double FIT_TOLERANCE_MM = 1e-6;

}  // namespace

LabelSpec::LabelSpec(Fields fields)
    : _f(std::move(fields))
{
    if (!all_positive({_f.page_width_mm, _f.page_height_mm, _f.label_width_mm, _f.label_height_mm}))
        throw ValidationError(Tr::tr("頁面與標籤尺寸必須為正數"));
    if (_f.columns < 1 || _f.rows < 1)
        throw ValidationError(Tr::tr("columns 與 rows 必須 ≥ 1"));
    if (!all_non_negative({_f.margin_top_mm, _f.margin_left_mm, _f.gap_x_mm, _f.gap_y_mm}))
        throw ValidationError(Tr::tr("邊界與間距不可為負數"));

    // A grid whose label count overflows int fits no page: it is refused along
    // its longer side.
    const bool too_many = static_cast<qint64>(_f.columns) * _f.rows > std::numeric_limits<int>::max();

    const double used_width = _f.margin_left_mm + _f.columns * _f.label_width_mm + (_f.columns - 1) * _f.gap_x_mm;
    if (used_width > _f.page_width_mm + FIT_TOLERANCE_MM || (too_many && _f.columns >= _f.rows))
        throw ValidationError(Tr::tr("標籤格寬度超出頁面，請調整欄數 / 尺寸 / 邊界"));

    const double used_height = _f.margin_top_mm + _f.rows * _f.label_height_mm + (_f.rows - 1) * _f.gap_y_mm;
    if (used_height > _f.page_height_mm + FIT_TOLERANCE_MM || too_many)
        throw ValidationError(Tr::tr("標籤格高度超出頁面，請調整列數 / 尺寸 / 邊界"));
}

}  // namespace tolvane
