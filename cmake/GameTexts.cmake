# Writes OUTPUT: every string literal of the SOURCES (QStringLiteral("...") and u"..."), one after
# another as char16_t literals, for the start-up font check. Run at build time, so that a text
# added anywhere in the game is checked at once.
#
#     cmake -DOUTPUT=<file> -DSOURCES=<file;file...> -P GameTexts.cmake

set(content "// Made by cmake/GameTexts.cmake from the string literals of the game's sources.\n")
string(APPEND content "u\"\"\n")
foreach(source IN LISTS SOURCES)
    file(READ "${source}" text)
    # A semicolon would split the list of matches; in the literal it is written in octal.
    string(REPLACE ";" "\\073" text "${text}")
    string(REGEX MATCHALL "(QStringLiteral\\(|[^A-Za-z0-9_]u)\"([^\"\\\\\n]|\\\\.)*\"" found
           "${text}")
    foreach(literal IN LISTS found)
        string(FIND "${literal}" "\"" quote)
        math(EXPR start "${quote} + 1")
        string(SUBSTRING "${literal}" ${start} -1 literal)
        string(APPEND content "u\"${literal}\n")
    endforeach()
endforeach()

# Rewritten only when it changes, so that a build without a new text rebuilds nothing.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${content}" @ONLY)
