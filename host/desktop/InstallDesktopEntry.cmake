# Run by `cmake --install`: writes the desktop entry with the installed program's own path in
# Exec (the prefix is known only now: `--prefix` may differ from the configured one).
# Given: TAXI_DESKTOP_TEMPLATE (the entry with the schemes filled in).
set(program "${CMAKE_INSTALL_PREFIX}/bin/taxi-passenger")
# Exec's quoting: inside double quotes, backslash escapes " ` $ and \; then the entry's own
# string escape doubles every backslash.
set(quoted "${program}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
set(tryexec "${program}")
string(REPLACE "\\" "\\\\" tryexec "${tryexec}")
file(READ "${TAXI_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@TAXI_DESKTOP_EXEC@" "\"${quoted}\"" entry "${entry}")
string(REPLACE "@TAXI_DESKTOP_TRYEXEC@" "${tryexec}" entry "${entry}")
set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/taxi-passenger.desktop")
message(STATUS "Installing: ${destination}")
file(WRITE "${destination}" "${entry}")
