// The one way a value from outside (job, document, user and box names, codes, texts from the
// registry or the DEVMODE) enters a quoted PJL value, an unquoted PJL line value or a ZORBITALK
// parameter. Control bytes (below 0x20 and 0x7F) and the quotation mark can never appear inside
// the value, so a value can neither end the line or the string nor start a command of its own;
// nor can the ZORBITALK start sequence "!R!" (either case) appear in any of them: the closing
// mark of the sequence is left out. Every other byte keeps its place and spelling.
#pragma once

#include <string>
#include <string_view>

class CApiPrintJob;

namespace pjl {

// The value as it may stand between the quotation marks of a PJL line: control bytes and the
// quotation mark are dropped, every other byte (code-page text included) is kept. A value that
// would end in a backslash gets a blank after it, so the closing quotation mark can never be
// read as an escaped one.
std::string QuotedValueText(std::string_view value);

// The value as it may stand in a ZORBITALK parameter: as QuotedValueText, and the command
// separator ';' and the apostrophe are dropped too.
std::string CommandParameterText(std::string_view value);

// The value as it may stand unquoted after the equals sign of a PJL line (box names, codes,
// the system information's texts): control bytes and the quotation mark are dropped.
std::string LineValueText(std::string_view value);

// The value as it may stand between the quotation marks of a PJL variable whose device reads
// backslash escapes (login ids, passwords, box passwords): control bytes are dropped and a
// backslash is put before every quotation mark and backslash, so the value never ends in a
// lone one. In a double-byte code page (codePage, 0 for a single-byte text or UTF-8) a trail
// byte is never taken for a mark.
std::string EscapedValueText(std::string_view value, unsigned codePage = 0);

// Writes prefix (the text up to and including the equals sign and the opening quotation
// mark, e.g. "@PJL SET JOBNAME=\""), the cleaned value, the closing quotation mark and
// "\r\n", each piece as its own write.
void WriteQuotedLine(CApiPrintJob* job, std::string_view prefix, std::string_view value);

// As WriteQuotedLine with an escaped value (EscapedValueText).
void WriteEscapedLine(CApiPrintJob* job, std::string_view prefix, std::string_view value, unsigned codePage = 0);

}  // namespace pjl
