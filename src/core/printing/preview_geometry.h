// The print preview's geometry in screen pixels: the zoom that places the page, the margin guides
// drawn over it and what dragging a guide does to the margins.
//
// Pure arithmetic over the printer's page and the layout options; it paints nothing and handles
// no mouse events itself.
#pragma once

#include "core/printing/print_layout.h"

// Which margin the mouse drags.
enum TPreviewMouseState { pmsNormal, pmsLeft, pmsRight, pmsTop, pmsBottom };

// The zoom list's entries, in order: "500%", "200%", "150%", "100%", "75%", "50%", "Page width",
// "Whole page".
enum TPreviewZoom { pz500, pz200, pz150, pz100, pz75, pz50, pzPageWidth, pzWholePage };

// Preview pixels per printer pixel and where the page's top left corner sits in the visible area.
struct TZoomPlacement {
    float Zoom = 1;
    int X = 10;
    int Y = 10;
};

// Places the page for a zoom entry: the fixed entries scale the page's true size on a screen of
// screenPpi, centred when it is narrower than the visible width less 20 pixels; "Page width" fits
// its width into the visible width less 20; "Whole page" fits the whole page into the visible area
// less 20 pixels each way. A page without metrics gets the factor 1.
TZoomPlacement PlaceZoom(TPreviewZoom zoom, double screenPpi, const TPrinterMetrics& metrics, int visibleWidth,
                         int visibleHeight);

// The margin guides in preview pixels from the page's top left corner. All 0 without metrics.
struct TMarginGuides {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    bool operator==(const TMarginGuides&) const = default;
};
TMarginGuides MarginGuides(const TPrinterMetrics& metrics, const TPrintLayoutOptions& options, float zoom);

// The guide within 2 pixels of a point on the page, or pmsNormal.
TPreviewMouseState GuideAt(const TMarginGuides& guides, int x, int y);

// Where the dragged guide's line is shown for a mouse position: kept 3 pixels from the opposite
// guide.
int DragLinePosition(TPreviewMouseState state, const TMarginGuides& guides, int position);

// The margins after a guide was dropped at position (x for left and right, y for top and bottom)
// on a page of boxWidth × boxHeight preview pixels: the guide stays at least 10 pixels from the
// opposite one and on the page; a guide that did not move leaves the margins as they are. Right and
// bottom margins are counted from the page's far edge.
void DropGuide(TPreviewMouseState state, const TMarginGuides& guides, int position, int boxWidth, int boxHeight,
               const TPrinterMetrics& metrics, float zoom, TPrintLayoutOptions& options);
