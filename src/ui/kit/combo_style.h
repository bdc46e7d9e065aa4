#pragma once

#include <QObject>
#include <QProxyStyle>
#include <QStyledItemDelegate>

class QComboBox;

// The application style: form drop-downs centre their text on the middle of
// the whole control, compact (toolbar, filter) ones align left, and every
// popup list centres its items.
namespace tolvane {

// Dynamic property; true marks a toolbar or filter combo.
inline constexpr char COMPACT_PROPERTY[] = "_compactCombo";
// Set once a form combo has its centre compensator.
inline constexpr char CENTER_COMPENSATOR_PROPERTY[] = "_centerCompensator";
// Horizontal inset of the self-drawn label of a non-editable combo.
inline constexpr int COMBO_LABEL_INSET = 6;

class CenteredComboStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit CenteredComboStyle(const QString &base_style_name = QStringLiteral("Fusion"));

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Centres every item of a combo's popup list.
class CenteredPopupDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// Reapplies the centre compensation on every resize and show of a form
// combo's line edit (the combo's own resize comes before its children move).
class CenterCompensator : public QObject {
    Q_OBJECT

public:
    explicit CenterCompensator(QComboBox *combo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *_combo;
};

bool is_compact_combo(const QComboBox *combo);

// Text margins that move the centre of a form combo's line edit text onto the
// centre of the whole combo, from the current geometry. Nothing happens for a
// compact combo, one without a line edit or one of zero width.
void apply_center_compensation(QComboBox *combo);

}  // namespace tolvane
