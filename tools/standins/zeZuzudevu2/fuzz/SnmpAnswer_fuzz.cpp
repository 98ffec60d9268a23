// Fuzz target of the SNMP answer reader: the bytes are a datagram as it came from the network,
// read as the answer to a v2c request of community "public", request id 1 and sysName, and as
// an agent's request. Run it over its seeds from the source tree's top, with F for
// tools/standins/zeZuzudevu2/fuzz, as
//   build-fuzz/$F/SnmpAnswer_fuzz $F/corpus
#include <cstddef>
#include <cstdint>

#include "SnmpWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const zosnmp::Oid kName = {1, 3, 6, 1, 2, 1, 1, 5, 0};
  zosnmp::Value value;
  if (zosnmp::ReadAnswer(data, size, zosnmp::kVersion2c, "public", 1, kName, &value) == zosnmp::Answer::kValue) {
    if (value.kind == zosnmp::ValueKind::kText && value.text.size() > zosnmp::kMaxDatagram) __builtin_trap();
  }
  zosnmp::Request request;
  if (zosnmp::ReadGet(data, size, &request)) zosnmp::EncodeResponse(request, value);
  return 0;
}
