#pragma once

#include <cstddef>

// The icon font's name table, generated at build time from the package's
// scss variables: sorted by name (byte order) for binary search.
namespace tolvane::mdi {

struct IconEntry {
    const char *name;  // without the "mdi6." prefix
    char32_t code;
};

extern const IconEntry ICONS[];
extern const std::size_t ICON_COUNT;

}  // namespace tolvane::mdi
