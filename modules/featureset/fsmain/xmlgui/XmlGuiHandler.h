// The XML GUI description reader of the Quick Print tab, over the platform's DOM documents.
//
// QvXMLHandler holds one DOM document and its root element (one COM reference each) and
// finds child elements by namespace URI and base name. CXMLGUIHandler loads the description
// once, from a file next to the driver or from an "XML" resource of the resource module, and
// answers typed values of named child elements. A description that is not well-formed, nests
// its elements deeper than kGuiXmlMaxDepth or is larger than kGuiXmlMaxKilobytes is refused
// (the load answers 1 and the reason goes to the debug output); nothing past the refusal is
// read. Every getter sets its output to 0 (empty) first, so a reader whose load failed
// answers zeros. One thread: the one that constructed the reader, which initialises COM
// there and must destroy it there.
#pragma once

#include <windows.h>
#include <winspool.h>

#include "win/msxml.h"

// Limits of a GUI description: element nesting, and size in kilobytes.
constexpr LONG kGuiXmlMaxDepth = 64;
constexpr LONG kGuiXmlMaxKilobytes = 1024;

// The resource type of GUI descriptions and the ids of the three language variants.
constexpr char kGuiXmlResourceType[] = "XML";
constexpr WORD kGuiXmlResource = 2528;
constexpr WORD kGuiXmlResourceKorean = 2529;
constexpr WORD kGuiXmlResourceRightToLeft = 2530;

// The data of a resource (owned by the module); false when any step fails.
bool LoadResourceData(HMODULE module, LPCSTR name, LPCSTR type, const void** data, DWORD* size);

class QvXMLHandler {
 public:
  QvXMLHandler() = default;
  virtual ~QvXMLHandler();
  QvXMLHandler(const QvXMLHandler&) = delete;
  QvXMLHandler& operator=(const QvXMLHandler&) = delete;

  // Keeps the document (its own reference) and takes its document element as root. E_INVALIDARG
  // for null; when there is no document element, nothing is kept and the answer is that of
  // the lookup (S_FALSE for a document without one).
  HRESULT AttachDocument(IXMLDOMDocument* document);
  // The index-th element child of parent whose namespace URI and base name equal the
  // arguments exactly (its own reference), or null with S_FALSE; E_INVALIDARG for a null
  // argument.
  HRESULT SelectChild(IXMLDOMNode* parent, const WCHAR* namespaceUri, const WCHAR* baseName, IXMLDOMElement** element,
                      LONG index);
  // At most capacity - 1 characters and a terminator; nothing for a capacity of 0.
  static void CopyBstr(BSTR text, WCHAR* out, size_t capacity);
  // The attached document; null when none is attached.
  IXMLDOMDocument* GetEffectivePointer() const { return m_pDocument; }
  IXMLDOMElement* GetRoot() const { return m_pRoot; }

 protected:
  void ReleaseAll();

  IXMLDOMDocument* m_pDocument = nullptr;
  IXMLDOMElement* m_pRoot = nullptr;
};

class CXMLGUIHandler : public QvXMLHandler {
 public:
  CXMLGUIHandler();
  ~CXMLGUIHandler() override;

  // 0 when loaded and attached (or when a document is attached already: nothing changes),
  // 1 when the file cannot be read or the description is refused, the COM error when no DOM
  // document can be made.
  HRESULT LoadFromFile(const WCHAR* path);
  // As LoadFromFile, for the "XML" resource of that id; 1 for a null module or a missing or
  // empty resource.
  HRESULT LoadFromResource(HMODULE module, WORD id);
  // As LoadFromFile, for a description held in memory (size bytes); 1 for none.
  HRESULT LoadFromMemory(const void* data, DWORD size);
  // The external description's path (out: MAX_PATH characters) beside the driver's
  // configuration file, by language: "_RTL.xml" (Arabic, Hebrew, Farsi), "_K.xml" (Korean),
  // ".xml" otherwise, with characters 3 and 4 of the file name made "DG". 0 when that file
  // exists, 1 otherwise (the path is filled once the driver information was read).
  static int GetGuiXmlPath(HANDLE printer, WCHAR* path, LANGID language);

  HRESULT GetChildInt(IXMLDOMNode* parent, const WCHAR* namespaceUri, const WCHAR* baseName, int32_t* value);
  // True only for the text "True".
  HRESULT GetChildBool(IXMLDOMNode* parent, const WCHAR* namespaceUri, const WCHAR* baseName, bool* value);
  HRESULT GetChildText(IXMLDOMNode* parent, const WCHAR* namespaceUri, const WCHAR* baseName, WCHAR* out,
                       size_t capacity);

 private:
  HRESULT CreateDocument(IXMLDOMDocument** document);
  HRESULT Finish(IXMLDOMDocument* document, HRESULT loaded, VARIANT_BOOL successful);
  // The text of the named child (first 31 characters are enough for the number readers).
  HRESULT ChildText(IXMLDOMNode* parent, const WCHAR* namespaceUri, const WCHAR* baseName, BSTR* text);

  HRESULT m_hrCoInitialize;
};
