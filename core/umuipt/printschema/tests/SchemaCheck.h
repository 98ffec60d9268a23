// The print-schema framework schema (schema/printschemaframework.xsd) applied by libxml2's
// validator, a reader we did not write, to a document's text.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <string>

namespace pstest {

// The validator's messages, one a line; empty when the document is valid.
inline std::string SchemaErrors(const std::string& xml) {
  static xmlSchemaPtr schema = [] {
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(ZO_PRINTSCHEMA_SCHEMA_DIR "/printschemaframework.xsd");
    xmlSchemaPtr parsed = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    return parsed;
  }();
  if (!schema) return "the schema does not load";
  std::string errors;
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return "not well-formed";
  xmlSchemaValidCtxtPtr context = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(
      context,
      [](void* out, xmlErrorPtr error) {
        *static_cast<std::string*>(out) += std::to_string(error->line) + ": " + (error->message ? error->message : "?");
      },
      &errors);
  const int result = xmlSchemaValidateDoc(context, doc);
  xmlSchemaFreeValidCtxt(context);
  xmlFreeDoc(doc);
  if (result != 0 && errors.empty()) errors = "invalid";
  return errors;
}

}  // namespace pstest
