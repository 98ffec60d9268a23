// What the DOM documents and the namespace manager share inside the XML layer: the libxml2
// entry points (the library is loaded by file name at the first use, not linked: it brings
// ICU with it, which no print job needs), the parsed tree behind a document and its nodes,
// and the way back from a DOM node to the libxml2 node it stands for.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "win/msxml.h"

namespace platform::xml {

struct LibXml {
  decltype(&::xmlNewParserCtxt) NewParserCtxt = nullptr;
  decltype(&::xmlCtxtReadMemory) CtxtReadMemory = nullptr;
  decltype(&::xmlCtxtGetLastError) CtxtGetLastError = nullptr;
  decltype(&::xmlFreeParserCtxt) FreeParserCtxt = nullptr;
  decltype(&::xmlFreeDoc) FreeDoc = nullptr;
  decltype(&::xmlDocGetRootElement) DocGetRootElement = nullptr;
  decltype(&::xmlNodeGetContent) NodeGetContent = nullptr;
  decltype(&::xmlNewDoc) NewDoc = nullptr;
  decltype(&::xmlNewDocNode) NewDocNode = nullptr;
  decltype(&::xmlNewDocText) NewDocText = nullptr;
  decltype(&::xmlNewDocProp) NewDocProp = nullptr;
  decltype(&::xmlNewNs) NewNs = nullptr;
  decltype(&::xmlFreeNs) FreeNs = nullptr;
  decltype(&::xmlUnlinkNode) UnlinkNode = nullptr;
  decltype(&::xmlFreeNode) FreeNode = nullptr;
  decltype(&::xmlFreeProp) FreeProp = nullptr;
  decltype(&::xmlNodeSetContent) NodeSetContent = nullptr;
  decltype(&::xmlDocCopyNode) DocCopyNode = nullptr;
  decltype(&::xmlStrdup) Strdup = nullptr;
  decltype(&::xmlDocDumpMemoryEnc) DocDumpMemoryEnc = nullptr;
  decltype(&::xmlBufferCreate) BufferCreate = nullptr;
  decltype(&::xmlBufferFree) BufferFree = nullptr;
  decltype(&::xmlNodeDump) NodeDump = nullptr;
  decltype(&::xmlXPathNewContext) XPathNewContext = nullptr;
  decltype(&::xmlXPathFreeContext) XPathFreeContext = nullptr;
  decltype(&::xmlXPathRegisterNs) XPathRegisterNs = nullptr;
  decltype(&::xmlXPathEvalExpression) XPathEvalExpression = nullptr;
  decltype(&::xmlXPathFreeObject) XPathFreeObject = nullptr;
  decltype(&::xmlSearchNs) SearchNs = nullptr;
  decltype(&::xmlValidateQName) ValidateQName = nullptr;
  decltype(&::xmlBufferContent) BufferContent = nullptr;
  xmlFreeFunc* Free = nullptr;  // the library's deallocator variable
};

// The entry points, or null when the library cannot be loaded (then every document is refused).
const LibXml* Xml();

// One parsed or built document. Nodes taken out of the tree (removed, replaced, cloned or
// made and never placed) are kept as orphans and freed with the tree, so a DOM node that
// still refers to one stays valid.
struct Tree {
  xmlDocPtr doc = nullptr;
  std::vector<xmlNodePtr> orphans;
  // The prefixes XPath selection knows (the document's "SelectionNamespaces").
  std::vector<std::pair<std::string, std::string>> selection;
  ~Tree();
};

// The tree and node behind a DOM node of this layer; null node for anything else.
struct NodeRef {
  std::shared_ptr<Tree> tree;
  xmlNodePtr node = nullptr;
};
NodeRef NodeOf(IUnknown* node);

std::u16string FromXml(const xmlChar* text);
std::string ToXml(const WCHAR* text);

}  // namespace platform::xml
