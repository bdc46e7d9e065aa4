#pragma once

#include "ui/keyboard.h"
#include "ui/stock_entry/batch_staging.h"

#include <QPushButton>
#include <QTableWidget>

namespace tolvane::test {

// Tab to the save button and press Enter, as a keyboard stages the form.
inline void stage_with_keys(const BatchStagingBase &staging)
{
    ASSERT_TRUE(tab_to(staging.save_button));
    key(Qt::Key_Return);
}

// Tab to the staged list, once more out of it onto the submit button, Enter.
inline void submit_with_keys(const BatchStagingBase &staging)
{
    ASSERT_TRUE(tab_to(staging.table));
    key(Qt::Key_Tab);
    ASSERT_TRUE(has_focus(staging.submit_button)) << "Tab leaves the staged list for the submit button";
    key(Qt::Key_Return);
}

}  // namespace tolvane::test
