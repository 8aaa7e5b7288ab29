# Writes the uninstaller's Delete lines for the language and sound files of the bundle:
#   cmake -DBUNDLE=<program folder> -DOUT=<file> -P ListFiles.cmake
file(GLOB languages RELATIVE ${BUNDLE} ${BUNDLE}/Langs/*.txt)
file(GLOB sounds RELATIVE ${BUNDLE} ${BUNDLE}/Sounds/*.mp3)
set(text "")
foreach(file IN LISTS languages sounds)
    string(REPLACE "/" "\\" file "${file}")
    string(APPEND text "    Delete \"$INSTDIR\\${file}\"\n")
endforeach()
file(WRITE ${OUT}.new "${text}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
