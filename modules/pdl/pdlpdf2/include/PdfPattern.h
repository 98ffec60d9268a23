// CPattern: a tiling pattern made from a brush. A brush whose pattern is a device-independent
// bitmap becomes one tile that draws the brush's bitmap as an image (an image XObject kept in
// the pattern's own resources), optionally in the brush's colour when the image is a stencil.
#pragma once

#include <cstdint>
#include <memory>

#include "PdfObject.h"

class CApiObjBrush;
class CImage;
class CResource;

class CPattern : public CPdfStream {
 public:
  CPattern();
  CPattern(CPdfWriter* writer, uint32_t objectNumber);
  ~CPattern() override;

  // The pattern is named "P" n in resources and content.
  void SetIndex(uint32_t index) { m_index = index; }
  uint32_t GetIndex() const { return m_index; }
  // Pattern space to default page space: the page writer scales the tile from device
  // pixels (72 x 3 / dpi; the tile's pixels are three times the unit of the page).
  void SetMatrix(const float matrix[6]);
  // Draw a stencil tile's colour as grey.
  void SetGrey(bool grey) { m_grey = grey; }

  // (Re)creates the pattern's resource dictionary under that number.
  void MakeResources(uint32_t objectNumber);
  uint32_t GetResourcesNumber() const;
  // Registers the tile image as /XObject "Im" index of the pattern's resources.
  void AddImageResource(uint32_t imageIndex, uint32_t imageObjectNumber);

  // Builds box, steps and content from the brush: for a DIB pattern brush (BS_DIBPATTERNPT)
  // the tile draws image, in the brush's colour when coloured and stencil. Answers the
  // brush's style; 1 (and nothing built) without a brush or its LOGBRUSH. Other styles keep
  // a zero box and an empty content.
  uint32_t BuildContent(CApiObjBrush* brush, CImage* image, bool coloured, bool stencil);

  uint32_t GetPaintType() const { return m_paintType; }
  const int32_t* GetBBox() const { return m_bbox; }
  float GetXStep() const { return m_xStep; }
  float GetYStep() const { return m_yStep; }

  // The key by which the same tile is found again (its content, form and tile image); none
  // until set.
  void SetShareKey(const uint8_t key[16]);
  const uint8_t* GetShareKey() const { return m_hasShareKey ? m_shareKey : nullptr; }
  // The pattern as an earlier page wrote it: this page names that object (the pattern's own
  // number) and writes nothing more.
  void UseWritten() { m_written = true; }
  bool IsWritten() const { return m_written; }

  // The pattern dictionary and its content, never compressed.
  uint32_t WriteBody() override;
  // The resource dictionary; 0 without one.
  uint32_t WriteResources();

 private:
  uint32_t m_patternType = 0, m_paintType = 0, m_tilingType = 0;
  uint8_t m_shareKey[16] = {};
  bool m_hasShareKey = false;
  bool m_written = false;
  int32_t m_bbox[4] = {};
  float m_xStep = 0, m_yStep = 0;
  float m_matrix[6] = {1, 0, 0, 1, 0, 0};
  std::unique_ptr<CResource> m_resources;
  uint32_t m_index = 0;
  bool m_grey = false;
};
