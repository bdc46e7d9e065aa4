#pragma once

#include <QString>
#include <vector>

// The release notes the About tab shows, newest first; a new release goes on
// top. Highlights are source texts under the context "Changelog".
namespace tolvane {

struct ChangelogEntry {
    QString version;  // without a leading "v"
    QString date;  // YYYY-MM-DD; kept with the entry, never shown
    std::vector<const char *> highlights;
};

const std::vector<ChangelogEntry> &CHANGELOG();

// One highlight translated at the moment of the call.
QString highlight_text(const char *source);

}  // namespace tolvane
