# Writes OUTPUT: RecordedFirmwareDigest(name), the SHA-256 of each built-in firmware
# image in IMAGE_DIR (the files FIRMWARE_*, named after their resources), so that the
# programs can tell at run time that the image they are about to write is the one built.
file(GLOB images ${IMAGE_DIR}/FIRMWARE_*)
list(SORT images)
set(cases "")
foreach(image IN LISTS images)
  get_filename_component(name ${image} NAME)
  string(TOUPPER ${name} name)
  file(SHA256 ${image} digest)
  string(APPEND cases
    "    if (key == QLatin1String(\"${name}\")) return QByteArrayLiteral(\"${digest}\");\n")
endforeach()
set(text "// Written by tools/FirmwareDigests.cmake at build time.\n\
#include \"platform/BuiltinFirmware.h\"\n\n\
QByteArray RecordedFirmwareDigest(const QString& name) {\n\
    const QString key = name.toUpper();\n\
${cases}    return {};\n\
}\n")
# Rewritten only when it changes, so nothing is compiled again for nothing.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${text}" @ONLY)
