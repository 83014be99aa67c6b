# Writes the printable ASCII characters (0x20 to 0x7E) to OUTPUT, for the font subset.
# Run as: cmake -DOUTPUT=file -P font_printable_ascii.cmake
set(text "")
foreach(code RANGE 32 126)
  string(ASCII ${code} character)
  string(APPEND text "${character}")
endforeach()
file(WRITE "${OUTPUT}" "${text}")
