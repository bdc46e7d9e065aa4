# Writes the icon name table (a sorted C++ array) from @mdi/font's
# scss/_variables.scss. Run as: cmake -DSCSS=<file> -DOUT=<file.cpp> -P icon_table.cmake
file(STRINGS "${SCSS}" entries REGEX "^  \"[a-z0-9-]+\": [0-9A-Fa-f]+,?$")
list(LENGTH entries count)
if(count LESS 1000)
  message(FATAL_ERROR "icon table: only ${count} names found in ${SCSS}")
endif()
set(rows "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^  \"([a-z0-9-]+)\": ([0-9A-Fa-f]+),?$" "    {\"\\1\", 0x\\2}," row "${entry}")
  list(APPEND rows "${row}")
endforeach()
# The closing quote sorts below every name character, so sorting the rows
# sorts the names in byte order.
list(SORT rows)
list(JOIN rows "\n" body)
file(WRITE "${OUT}.tmp"
"// Generated from ${SCSS}; do not edit.
#include \"ui/kit/icon_table.h\"

namespace tolvane::mdi {

const IconEntry ICONS[] = {
${body}
};
const std::size_t ICON_COUNT = sizeof(ICONS) / sizeof(ICONS[0]);

}  // namespace tolvane::mdi
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
