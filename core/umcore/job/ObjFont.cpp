/*
 * Hands out the stored font handle and a null font manager; scaling and the name setters take
 * their arguments and change nothing.
 */
#include "job/ObjFont.h"

CObjFont::CObjFont(CApiPrinterData* printerData) : m_printerData(printerData) {}

CObjFont::~CObjFont() = default;

HFONT CObjFont::GetHandle() { return m_hFont; }

void CObjFont::Scale(int32_t, float, bool, int32_t) {}

CApiFontManager* CObjFont::GetFontManager() { return nullptr; }

void CObjFont::SetFaceName(const WCHAR*) {}
void CObjFont::SetFamilyName(const WCHAR*) {}
void CObjFont::SetStyleName(const WCHAR*) {}
void CObjFont::SetUniqueName(const WCHAR*) {}
