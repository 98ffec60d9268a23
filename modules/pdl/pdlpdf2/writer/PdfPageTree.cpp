#include "PdfPageTree.h"

#include "PdfFile.h"
#include "PdfTextPiece.h"
#include "PdfWriter.h"

void CPageTree::AddKid(uint32_t objectNumber) {
  if (m_kidCount < kMaxKids) m_kids[m_kidCount++] = objectNumber;
}

void CPageTree::SetMediaBox(uint32_t width, uint32_t height) {
  m_width = width;
  m_height = height;
  m_hasMediaBox = true;
}

uint32_t CPageTree::WriteBody() {
  uint32_t offset = WriteObjectHeader();
  if (!m_root) WriteReference("Parent", m_parent);
  if (m_hasMediaBox) m_writer->Printf("/%s[0 0 %u %u]", "MediaBox", m_width, m_height);
  m_writer->Printf("/%s %u", "Count", m_count);
  WriteNameEntry("Type", "Pages");
  m_writer->Printf("/%s[", "Kids");
  PdfTextPiece kids;
  for (uint32_t i = 0; i < m_kidCount; ++i) (i ? kids.Add(' ') : kids).Int(m_kids[i]).Add(" 0 R");
  m_writer->WriteText(kids);
  m_writer->WriteByte(']');
  WriteObjectTrailer();
  return offset;
}

CPdfPageList::CPdfPageList(CPdfWriter* writer, CFile_XRefTable* xref, uint32_t* lastNumber)
    : m_writer(writer), m_xref(xref), m_lastNumber(lastNumber) {
  m_pages.SetOwnsItems(true);
  m_leaves.SetOwnsItems(true);
}

CPage* CPdfPageList::AddPage() {
  int k = m_pages.GetCount();
  CPage* page = m_pages.InsertNew(1, 0, -1, true, false);
  if (!page) {
    m_writer->SetFailed("CPdfPageList::AddPage", "no memory for the page");
    return nullptr;
  }
  page->SetWriter(m_writer);
  page->SetObjectNumber(NextNumber());
  CPageTree* leaf = m_leaves.GetAt(k / static_cast<int>(CPageTree::kMaxKids));
  if (!leaf) {
    leaf = m_leaves.InsertNew(1, 0, -1, true, false);
    if (!leaf) {
      m_pages.RemoveAt(-1, 1);
      m_writer->SetFailed("CPdfPageList::AddPage", "no memory for the page-tree leaf");
      return nullptr;
    }
    leaf->SetWriter(m_writer);
    leaf->SetObjectNumber(NextNumber());
  }
  leaf->AddKid(page->GetObjectNumber());
  leaf->AddCount(1);
  page->SetParent(leaf->GetObjectNumber());
  return page;
}

bool CPdfPageList::WriteObject(CPdfObject* object) {
  uint32_t offset = object->WriteBody();
  if (offset == 0) return false;
  m_xref->SetObjectOffset(object->GetObjectNumber(), offset);
  return !m_writer->HasFailed();
}

int CPdfPageList::GetColorPages(int* out, bool colorReport) const {
  const int count = GetPageCount();
  if (out) {
    const int filled = count < kMaxColorPages ? count : kMaxColorPages;
    for (int i = 0; i < filled; ++i) out[i] = colorReport && GetPage(i)->IsColor() ? 1 : 0;
  }
  return count;
}

uint32_t CPdfPageList::WriteTree(uint32_t width, uint32_t height) {
  std::vector<CPageTree*> leaves;
  for (int i = 0; i < m_leaves.GetCount(); ++i) leaves.push_back(m_leaves.GetAt(i));
  if (leaves.size() == 1) {
    CPageTree* root = leaves.front();
    root->MarkRoot();
    root->SetMediaBox(width, height);
    CCatalog catalog(m_writer, NextNumber());
    catalog.SetPages(root->GetObjectNumber());
    if (!WriteObject(&catalog) || !WriteObject(root)) return 0;
    return catalog.GetObjectNumber();
  }
  return WriteLevel(leaves, width, height);
}

// Writes the levels from this one up: the catalog and the root first, then each level top down.
uint32_t CPdfPageList::WriteLevel(const std::vector<CPageTree*>& level, uint32_t width, uint32_t height) {
  if (level.size() <= CPageTree::kMaxKids) {
    CPageTree root(m_writer, NextNumber());
    root.MarkRoot();
    root.SetMediaBox(width, height);
    for (CPageTree* node : level) {
      root.AddKid(node->GetObjectNumber());
      root.AddCount(node->GetCount());
      node->SetParent(root.GetObjectNumber());
    }
    CCatalog catalog(m_writer, NextNumber());
    catalog.SetPages(root.GetObjectNumber());
    if (!WriteObject(&catalog) || !WriteObject(&root)) return 0;
    for (CPageTree* node : level)
      if (!WriteObject(node)) return 0;
    return catalog.GetObjectNumber();
  }
  std::vector<std::unique_ptr<CPageTree>> parents;
  std::vector<CPageTree*> above;
  for (CPageTree* node : level) {
    if (parents.empty() || parents.back()->IsFull()) {
      parents.push_back(std::make_unique<CPageTree>(m_writer, NextNumber()));
      above.push_back(parents.back().get());
    }
    CPageTree* parent = parents.back().get();
    parent->AddKid(node->GetObjectNumber());
    parent->AddCount(node->GetCount());
    node->SetParent(parent->GetObjectNumber());
  }
  uint32_t catalog = WriteLevel(above, width, height);
  if (catalog == 0) return 0;
  for (CPageTree* node : level)
    if (!WriteObject(node)) return 0;
  return catalog;
}
