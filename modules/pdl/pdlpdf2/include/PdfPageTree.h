// The page tree, the pages with their content streams and resource dictionaries, and the
// extended graphics states; and the document's page list, which builds the tree at the end of
// the document so that no node holds more than 10 kids.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PdfObject.h"
#include "printerdata/ObjArray.h"

class CFile_XRefTable;
class PdfTextPiece;

// A node of the page tree (/Type/Pages).
class CPageTree : public CPdfObject {
 public:
  static constexpr uint32_t kMaxKids = 10;

  CPageTree() = default;
  CPageTree(CPdfWriter* writer, uint32_t objectNumber) : CPdfObject(writer, objectNumber) {}

  // /Parent (unless root), /MediaBox when set, /Count, /Type/Pages, /Kids.
  uint32_t WriteBody() override;

  void SetParent(uint32_t objectNumber) { m_parent = objectNumber; }
  // Ignored once the node holds 10 kids.
  void AddKid(uint32_t objectNumber);
  // Adds n to the page count; n = 0 resets it to 0.
  void AddCount(uint32_t n) { m_count = n ? m_count + n : 0; }
  uint32_t GetCount() const { return m_count; }
  bool IsFull() const { return m_kidCount >= kMaxKids; }
  uint32_t GetKidCount() const { return m_kidCount; }
  uint32_t GetKid(uint32_t index) const { return index < m_kidCount ? m_kids[index] : 0; }
  void SetMediaBox(uint32_t width, uint32_t height);
  void MarkRoot() { m_root = true; }

 private:
  uint32_t m_parent = 0;
  uint32_t m_kids[kMaxKids] = {};
  uint32_t m_kidCount = 0;
  uint32_t m_count = 0;
  uint32_t m_width = 0, m_height = 0;
  bool m_hasMediaBox = false;
  bool m_root = false;
};

// A page's content stream.
class CContent : public CPdfStream {
 public:
  CContent(CPdfWriter* writer, uint32_t objectNumber) : CPdfStream(writer, objectNumber) {}
};

// Resource kinds.
enum PdfResourceKind : uint32_t {
  kPdfResourceFont = 1,
  kPdfResourcePattern = 2,
  kPdfResourceXObject = 3,
  kPdfResourceColorSpace = 4,
  kPdfResourceExtGState = 5,
};

// ProcSet bits.
enum PdfProcSet : uint16_t {
  kProcSetPdf = 0x1,
  kProcSetText = 0x2,
  kProcSetImageB = 0x4,
  kProcSetImageC = 0x8,
  kProcSetImageI = 0x10,
};

struct PdfResourceEntry {
  uint32_t index;         // the number in the resource's name (/TT3, /Im2)
  uint32_t objectNumber;
};

// A page's resource dictionary: per kind a table of entries, and the ProcSet array.
class CResource : public CPdfObject {
 public:
  static constexpr uint32_t kGrowthStep = 64;

  CResource(CPdfWriter* writer, uint32_t objectNumber) : CPdfObject(writer, objectNumber) {}

  // Per kind (Font, Pattern, XObject, ColorSpace, ExtGState): "/Key<</PrefixN M 0 R...>>"; then
  // "/ProcSet[/PDF...]".
  uint32_t WriteBody() override;

  // Answers the entry for index, the one already held when the kind's table has it; null for
  // an unknown kind or a table that cannot grow. The pointer is valid until the next AddEntry.
  PdfResourceEntry* AddEntry(uint32_t index, uint32_t objectNumber, uint32_t kind);
  // The kind's table and its count; null and 0 for an unknown kind or an empty table.
  const PdfResourceEntry* GetEntries(uint32_t kind, uint32_t* count) const;
  void AddProcSets(uint16_t bits) { m_procSets |= bits; }
  uint16_t GetProcSets() const { return m_procSets; }

 private:
  std::vector<PdfResourceEntry> m_tables[5];
  uint16_t m_procSets = kProcSetPdf;
};

// One page (/Type/Page). It owns its content stream and resource dictionary, which exist from
// the first drawing on; a page without drawing has neither.
class CPage : public CPdfObject {
 public:
  CPage() = default;
  ~CPage() override;

  // /Parent, /Contents and /Resources when present, /MediaBox when the page has its own size,
  // /Type/Page.
  uint32_t WriteBody() override;

  void SetParent(uint32_t objectNumber) { m_parent = objectNumber; }
  uint32_t GetParent() const { return m_parent; }
  // The transformation the content stream sets first: a b c d e f.
  void SetBaseMatrix(const float matrix[6]);
  const float* GetBaseMatrix() const { return m_matrix; }
  void SetMediaBox(uint32_t width, uint32_t height, bool written);
  // Makes the content stream (replacing an earlier one), numbered objectNumber, opened with
  // the line "a b c d e f cm" of the base matrix.
  void SetContents(uint32_t objectNumber);
  // Makes the resource dictionary (replacing an earlier one), numbered objectNumber.
  void SetResources(uint32_t objectNumber);
  void AddContentFilter(uint32_t code);
  void MarkColor() { m_color = true; }
  bool IsColor() const { return m_color; }

  // Content operations; each does nothing and answers 0 while the page has no content stream.
  uint32_t AppendText(const char* text);
  // Formats into 1024 bytes; a longer piece is not appended.
  uint32_t Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The piece as built; an overflowed piece is not appended.
  uint32_t Append(const PdfTextPiece& text);
  // precise: the value times 1000 truncated toward zero, written with up to three decimals and
  // no trailing zeros (0.0625 -> "0.062", 12 -> "12", -1.5 -> "-1.5"); else the two-decimal
  // form of the writer. One blank follows when asked.
  uint32_t WriteNumber(float value, bool trailingSpace, bool precise);
  // A literal string with \n, \r, \(, \) and \\ escaped; n = 0 means the text's own length. An
  // empty text appends nothing. The stream is enciphered as a whole when written.
  uint32_t WriteLiteral(const char* text, uint32_t n);
  uint32_t GetContentsNumber() const { return m_contentsNumber; }
  // The content stream's WriteBody; 0 without one.
  uint32_t WriteContents();
  CContent* GetContent() const { return m_content.get(); }

  // Resource operations; null or 0 without a resource dictionary.
  PdfResourceEntry* AddResource(uint32_t index, uint32_t objectNumber, uint32_t kind, uint16_t procSets);
  const PdfResourceEntry* GetResourceEntries(uint32_t kind, uint32_t* count) const;
  uint32_t GetResourcesNumber() const { return m_resourcesNumber; }
  uint32_t WriteResources();
  // Once the page and its resource dictionary are written: frees the content stream and the
  // resource dictionary, keeping the numbers, size and colour mark the document still reads.
  void ReleaseWritten();

 private:
  uint32_t m_parent = 0;
  uint32_t m_contentsNumber = 0;
  uint32_t m_resourcesNumber = 0;
  std::unique_ptr<CContent> m_content;
  std::unique_ptr<CResource> m_resource;
  uint32_t m_width = 0, m_height = 0;
  bool m_hasMediaBox = false;
  float m_matrix[6] = {1, 0, 0, 1, 0, 0};
  bool m_color = false;
};

// The three-decimal form of CPage::WriteNumber; answers the length written into out (at least
// 24 bytes).
int PdfFormatThreeDecimals(float value, char* out);

// An extended graphics state: fill and stroke opacity.
class CExtGState : public CPdfObject {
 public:
  CExtGState() = default;
  // "/CA s/ca f/Type/ExtGState" with the opacities in two decimals, and "/BM/mode" after the
  // opacities when a blend mode is set.
  uint32_t WriteBody() override;
  void SetIndex(uint32_t index) { m_index = index; }
  uint32_t GetIndex() const { return m_index; }
  // The 16 bytes that identify the requested state; ignored when none are given.
  void SetKey(const uint8_t key[16]);
  const uint8_t* GetKey() const { return m_key; }
  // In thousandths: 1000 is opaque.
  void SetOpacity(uint32_t fill, uint32_t stroke) {
    m_fill = fill;
    m_stroke = stroke;
  }
  uint32_t GetFillOpacity() const { return m_fill; }
  uint32_t GetStrokeOpacity() const { return m_stroke; }
  // A PDF blend mode name written as /BM (a literal that outlives the object); null: none.
  void SetBlendMode(const char* mode) { m_blendMode = mode; }
  const char* GetBlendMode() const { return m_blendMode; }
  // The page names an equal state an earlier page wrote (its object number): nothing is
  // written for this one. Cleared when the state gets a number of its own.
  void UseWritten(bool written) { m_written = written; }
  bool IsWritten() const { return m_written; }

 private:
  uint32_t m_fill = 1000, m_stroke = 1000;
  const char* m_blendMode = nullptr;
  uint32_t m_index = 0;
  uint8_t m_key[16] = {};
  bool m_written = false;
};

// The pages and page-tree leaves of one document. Pages go into leaves of 10 as they are
// added; WriteTree puts the levels above the leaves, the root and the catalog at the end of the
// document. Object numbers come from the document's one counter (*lastNumber is the last
// number given out); every object the tree writes is entered in the cross-reference section.
class CPdfPageList {
 public:
  CPdfPageList(CPdfWriter* writer, CFile_XRefTable* xref, uint32_t* lastNumber);
  CPdfPageList(const CPdfPageList&) = delete;
  CPdfPageList& operator=(const CPdfPageList&) = delete;

  // A new page with the next number, in leaf (k / 10) for the k-th page; a new leaf takes the
  // number after its first page's. Null when it cannot be made (the writer has then failed).
  CPage* AddPage();
  int GetPageCount() const { return m_pages.GetCount(); }
  CPage* GetPage(int index) const { return m_pages.GetAt(index); }
  int GetLeafCount() const { return m_leaves.GetCount(); }
  CPageTree* GetLeaf(int index) const { return m_leaves.GetAt(index); }
  // The colour report: one int per page (1 for a page marked colour when colour is reported,
  // else 0; at most kMaxColorPages) into out when given. Answers the number of pages.
  static constexpr int kMaxColorPages = 65536;
  int GetColorPages(int* out, bool colorReport) const;

  // Writes the catalog, the root and every level of nodes down to the leaves, the root with
  // the document's media box (in points). Answers the catalog's number, 0 on failure.
  uint32_t WriteTree(uint32_t width, uint32_t height);

 private:
  uint32_t NextNumber() { return ++*m_lastNumber; }
  bool WriteObject(CPdfObject* object);
  uint32_t WriteLevel(const std::vector<CPageTree*>& level, uint32_t width, uint32_t height);

  CPdfWriter* m_writer;
  CFile_XRefTable* m_xref;
  uint32_t* m_lastNumber;
  CObjArray<CPage> m_pages;
  CObjArray<CPageTree> m_leaves;
};
