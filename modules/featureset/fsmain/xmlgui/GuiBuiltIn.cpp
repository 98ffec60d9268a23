// The built-in GUI description of the Quick Print page: the layout the page uses when the
// description it reads is refused. The same format as a description from the resource module.
#include "xmlgui/GuiReader.h"

// Holds the fallback Quick Print layout as one XML text and returns the same text for either
// argument value. Its eight group boxes follow the order of kGuiSlots, and their item, picture,
// label and procedure names must match that table, or the slot lookups give -1. Each group starts
// 48 units right of the one before, from X 7, 55 and 103 up to 343, with its picture 6 units
// further in. The first five have ShowUI True, as many as ApplyIconBarOrder places by default. The
// root must stay Window in kGuiNamespace, or CXMLGUIReader::Read refuses the text.
const std::string& BuiltInDescription(bool) {
  // One form for both directions: a right-to-left page mirrors its own layout.
  static const std::string kDescription = R"GUI(<?xml version="1.0" encoding="UTF-8"?>
<!-- The Quick Print tab's built-in description. -->
<gui:Window xmlns:gui="http://schemas.zembria-orlo.com/printers/QvDriver/GUI/v_1_0_" name="gui:QuickPrint">
  <gui:GroupBox name="gui:Orientation">
    <gui:StringID>5950</gui:StringID>
    <gui:ShowUI>True</gui:ShowUI>
    <gui:Dimension><gui:X>7</gui:X><gui:Y>7</gui:Y><gui:width>44</gui:width><gui:height>52</gui:height></gui:Dimension>
    <gui:Static name="gui:IDC_BITMAP_ORIENTATION">
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>13</gui:X><gui:Y>7</gui:Y><gui:width>32</gui:width><gui:height>26</gui:height></gui:Dimension>
      <gui:Style>SS_SIMPLE | SS_CENTERIMAGE</gui:Style>
      <gui:Procedure>wndProcOrientation</gui:Procedure>
    </gui:Static>
    <gui:Text name="gui:IDC_LABEL_ORIENTATION">
      <gui:StringID>5950</gui:StringID>
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>7</gui:X><gui:Y>36</gui:Y><gui:width>44</gui:width><gui:height>18</gui:height></gui:Dimension>
    </gui:Text>
  </gui:GroupBox>
  <gui:GroupBox name="gui:Colormode">
    <gui:StringID>5951</gui:StringID>
    <gui:ShowUI>True</gui:ShowUI>
    <gui:Dimension><gui:X>55</gui:X><gui:Y>7</gui:Y><gui:width>44</gui:width><gui:height>52</gui:height></gui:Dimension>
    <gui:Static name="gui:IDC_BITMAP_QUALITY">
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>61</gui:X><gui:Y>7</gui:Y><gui:width>32</gui:width><gui:height>26</gui:height></gui:Dimension>
      <gui:Style>SS_SIMPLE | SS_CENTERIMAGE</gui:Style>
      <gui:Procedure>wndProcQuality</gui:Procedure>
    </gui:Static>
    <gui:Text name="gui:IDC_LABEL_QUALITY">
      <gui:StringID>5951</gui:StringID>
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>55</gui:X><gui:Y>36</gui:Y><gui:width>44</gui:width><gui:height>18</gui:height></gui:Dimension>
    </gui:Text>
  </gui:GroupBox>
  <gui:GroupBox name="gui:Collate">
    <gui:StringID>5952</gui:StringID>
    <gui:ShowUI>True</gui:ShowUI>
    <gui:Dimension><gui:X>103</gui:X><gui:Y>7</gui:Y><gui:width>44</gui:width><gui:height>52</gui:height></gui:Dimension>
    <gui:Static name="gui:IDC_BITMAP_COLLATE">
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>109</gui:X><gui:Y>7</gui:Y><gui:width>32</gui:width><gui:height>26</gui:height></gui:Dimension>
      <gui:Style>SS_SIMPLE | SS_CENTERIMAGE</gui:Style>
      <gui:Procedure>wndProcCollate</gui:Procedure>
    </gui:Static>
    <gui:Text name="gui:IDC_LABEL_COLLATE">
      <gui:StringID>5952</gui:StringID>
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>103</gui:X><gui:Y>36</gui:Y><gui:width>44</gui:width><gui:height>18</gui:height></gui:Dimension>
    </gui:Text>
  </gui:GroupBox>
  <gui:GroupBox name="gui:Duplex">
    <gui:StringID>5953</gui:StringID>
    <gui:ShowUI>True</gui:ShowUI>
    <gui:Dimension><gui:X>151</gui:X><gui:Y>7</gui:Y><gui:width>44</gui:width><gui:height>52</gui:height></gui:Dimension>
    <gui:Static name="gui:IDC_BITMAP_DUPLEX">
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>157</gui:X><gui:Y>7</gui:Y><gui:width>32</gui:width><gui:height>26</gui:height></gui:Dimension>
      <gui:Style>SS_SIMPLE | SS_CENTERIMAGE</gui:Style>
      <gui:Procedure>wndProcDuplex</gui:Procedure>
    </gui:Static>
    <gui:Text name="gui:IDC_LABEL_DUPLEX">
      <gui:StringID>5953</gui:StringID>
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>151</gui:X><gui:Y>36</gui:Y><gui:width>44</gui:width><gui:height>18</gui:height></gui:Dimension>
    </gui:Text>
  </gui:GroupBox>
  <gui:GroupBox name="gui:NUp">
    <gui:StringID>5954</gui:StringID>
    <gui:ShowUI>True</gui:ShowUI>
    <gui:Dimension><gui:X>199</gui:X><gui:Y>7</gui:Y><gui:width>44</gui:width><gui:height>52</gui:height></gui:Dimension>
    <gui:Static name="gui:IDC_BITMAP_NUP">
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>205</gui:X><gui:Y>7</gui:Y><gui:width>32</gui:width><gui:height>26</gui:height></gui:Dimension>
      <gui:Style>SS_SIMPLE | SS_CENTERIMAGE</gui:Style>
      <gui:Procedure>wndProcNup</gui:Procedure>
    </gui:Static>
    <gui:Text name="gui:IDC_LABEL_NUP">
      <gui:StringID>5954</gui:StringID>
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>199</gui:X><gui:Y>36</gui:Y><gui:width>44</gui:width><gui:height>18</gui:height></gui:Dimension>
    </gui:Text>
  </gui:GroupBox>
  <gui:GroupBox name="gui:Dimprint">
    <gui:StringID>5955</gui:StringID>
    <gui:ShowUI>False</gui:ShowUI>
    <gui:Dimension><gui:X>247</gui:X><gui:Y>7</gui:Y><gui:width>44</gui:width><gui:height>52</gui:height></gui:Dimension>
    <gui:Static name="gui:IDC_BITMAP_DIMPRINT">
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>253</gui:X><gui:Y>7</gui:Y><gui:width>32</gui:width><gui:height>26</gui:height></gui:Dimension>
      <gui:Style>SS_SIMPLE | SS_CENTERIMAGE</gui:Style>
      <gui:Procedure>wndProcDimprint</gui:Procedure>
    </gui:Static>
    <gui:Text name="gui:IDC_LABEL_DIMPRINT">
      <gui:StringID>5955</gui:StringID>
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>247</gui:X><gui:Y>36</gui:Y><gui:width>44</gui:width><gui:height>18</gui:height></gui:Dimension>
    </gui:Text>
  </gui:GroupBox>
  <gui:GroupBox name="gui:Staple">
    <gui:StringID>5956</gui:StringID>
    <gui:ShowUI>False</gui:ShowUI>
    <gui:Dimension><gui:X>295</gui:X><gui:Y>7</gui:Y><gui:width>44</gui:width><gui:height>52</gui:height></gui:Dimension>
    <gui:Static name="gui:IDC_BITMAP_STAPLE">
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>301</gui:X><gui:Y>7</gui:Y><gui:width>32</gui:width><gui:height>26</gui:height></gui:Dimension>
      <gui:Style>SS_SIMPLE | SS_CENTERIMAGE</gui:Style>
      <gui:Procedure>wndProcStaple</gui:Procedure>
    </gui:Static>
    <gui:Text name="gui:IDC_LABEL_STAPLE">
      <gui:StringID>5956</gui:StringID>
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>295</gui:X><gui:Y>36</gui:Y><gui:width>44</gui:width><gui:height>18</gui:height></gui:Dimension>
    </gui:Text>
  </gui:GroupBox>
  <gui:GroupBox name="gui:Punch">
    <gui:StringID>5957</gui:StringID>
    <gui:ShowUI>False</gui:ShowUI>
    <gui:Dimension><gui:X>343</gui:X><gui:Y>7</gui:Y><gui:width>44</gui:width><gui:height>52</gui:height></gui:Dimension>
    <gui:Static name="gui:IDC_BITMAP_PUNCH">
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>349</gui:X><gui:Y>7</gui:Y><gui:width>32</gui:width><gui:height>26</gui:height></gui:Dimension>
      <gui:Style>SS_SIMPLE | SS_CENTERIMAGE</gui:Style>
      <gui:Procedure>wndProcPunch</gui:Procedure>
    </gui:Static>
    <gui:Text name="gui:IDC_LABEL_PUNCH">
      <gui:StringID>5957</gui:StringID>
      <gui:ShowUI>True</gui:ShowUI>
      <gui:Dimension><gui:X>343</gui:X><gui:Y>36</gui:Y><gui:width>44</gui:width><gui:height>18</gui:height></gui:Dimension>
    </gui:Text>
  </gui:GroupBox>
</gui:Window>
)GUI";
  // The string is built on the first call and lives until the program exits, so callers may keep
  // the reference. Its text begins right after the opening delimiter, because an XML declaration
  // must be the very first thing in a document and even a line break before it makes the parser
  // fail. The labels carry no Style, so the reader gives them kGuiTextDefaultStyle, while the
  // pictures' two words combine to 0xB | 0x200 = 0x20B. A group and its label share a StringID; a
  // stored icon bar order is matched against the group's.
  return kDescription;
}
