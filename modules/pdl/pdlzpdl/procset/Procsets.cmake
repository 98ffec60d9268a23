# Turns the procset texts into a C++ table of the module (name, resource number, bytes): the
# generator copies them into every job's prolog as DSC resources.
file(READ ${SRC_DIR}/Macro_Basic.ps basic HEX)
file(READ ${SRC_DIR}/Acrbat6.0_Patch.ps patch HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," basic "${basic}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," patch "${patch}")
file(WRITE ${OUT}.tmp "// Made by the build from procset/*.ps.\n#include \"ZpdlProcsets.h\"\n\nnamespace {\nconst unsigned char kBasic[] = {${basic}};\nconst unsigned char kPatch[] = {${patch}};\n}  // namespace\n\nconst zpdl::Procset zpdl::kProcsets[2] = {\n    {\"Macro_Basic\", 102, kBasic, sizeof kBasic},\n    {\"Acrbat6.0_Patch\", 104, kPatch, sizeof kPatch},\n};\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
