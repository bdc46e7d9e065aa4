/*
 * Builds a page with a single centred heading at its top.
 */
#include "ui/views/placeholder_view.h"

#include "ui/spacing.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tolvane {

PlaceholderView::PlaceholderView(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(PAGE_MARGINS);
    layout->setSpacing(SECTION_SPACING);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    // A title with markup characters is shown as written, not rendered as rich text.
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    // Takes the spare height below the heading.
    layout->addStretch(1);
}

}  // namespace tolvane
