// The PDL object's lifecycle as the drawing content test needs it, whose document level is a
// stand-in (PrinterDocumentStub): the constructor keeps the writers the test hands in (not
// owned); Attach keeps the job; EndPage clears the raster state;
// the other document and page operations do nothing. The answers every PDL module shares
// come from the kit's CPdlBase as in the module.
#pragma once
