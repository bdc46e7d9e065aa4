#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace tolvane {

// The geometry of a label sheet in millimetres. A thermal roll is 1 x 1 (one page
// is one label); an A4 sticker sheet is columns x rows. Only the top and left
// margins are stored: whatever the grid leaves at the right and bottom is free.
// Every LabelSpec holds a grid that fits its page.
class LabelSpec {
public:
    struct Fields {
        QString name {};
        double page_width_mm {};
        double page_height_mm {};
        double label_width_mm {};
        double label_height_mm {};
        int columns = 1;
        int rows = 1;
        double margin_top_mm = 0.0;
        double margin_left_mm = 0.0;
        double gap_x_mm = 0.0;  // horizontal gap between labels
        double gap_y_mm = 0.0;  // vertical gap between labels
        std::optional<qint64> id {};
        std::optional<QString> created_at {};

        bool operator==(const Fields &) const = default;
    };

    // Throws ValidationError with the first failing rule's message.
    explicit LabelSpec(Fields fields);

    const Fields &fields() const { return _f; }
    const QString &name() const { return _f.name; }
    double page_width_mm() const { return _f.page_width_mm; }
    double page_height_mm() const { return _f.page_height_mm; }
    double label_width_mm() const { return _f.label_width_mm; }
    double label_height_mm() const { return _f.label_height_mm; }
    int columns() const { return _f.columns; }
    int rows() const { return _f.rows; }
    double margin_top_mm() const { return _f.margin_top_mm; }
    double margin_left_mm() const { return _f.margin_left_mm; }
    double gap_x_mm() const { return _f.gap_x_mm; }
    double gap_y_mm() const { return _f.gap_y_mm; }
    const std::optional<qint64> &id() const { return _f.id; }
    const std::optional<QString> &created_at() const { return _f.created_at; }

    // The constructor keeps the product within int.
    int labels_per_page() const { return static_cast<int>(static_cast<qint64>(_f.columns) * _f.rows); }

    bool operator==(const LabelSpec &) const = default;

private:
    Fields _f;
};

}  // namespace tolvane
