/*
 * Converts between printer pixels, inches and preview pixels. PlaceZoom gives the factor, and
 * MarginGuides turns the inch margins into guide positions at that factor. GuideAt and
 * DragLinePosition serve a drag, and DropGuide turns the dropped pixel position back into inches.
 * The guides and the drop need the same zoom for the margins to come back unchanged.
 */
#include "core/printing/preview_geometry.h"

#include <algorithm>
#include <cmath>

TZoomPlacement PlaceZoom(TPreviewZoom zoom, double screenPpi, const TPrinterMetrics& metrics, int visibleWidth,
                         int visibleHeight)
{
    TZoomPlacement place;
    // Without metrics the default placement is returned: factor 1, with the corner at 10, 10.
    if (metrics.PageWidth <= 0 || metrics.PageHeight <= 0 || metrics.YPPI <= 0)
        return place;
    static constexpr double kFactors[] = {5, 2, 1.5, 1, 0.75, 0.5};
    // Printer pixels to screen pixels at true size. Example: screenPpi 96 and YPPI 600 give 0.16,
    // so at 100% a page 5100 pixels wide is 816 pixels wide.
    const double base = screenPpi / metrics.YPPI;
    const double fitWidth = double(visibleWidth - 20) / metrics.PageWidth;
    double factor;
    switch (zoom) {
    case pzPageWidth:
        factor = fitWidth;
        break;
    case pzWholePage:
        factor = std::min(fitWidth, double(visibleHeight - 20) / metrics.PageHeight);
        break;
    default:
        factor = base * kFactors[std::clamp(int(zoom), 0, 5)];
        break;
    }
    factor = std::max(factor, 0.001);
    place.Zoom = float(factor);
    const int pageWidth = int(std::lround(metrics.PageWidth * factor));
    // Example: a page 816 pixels wide in a visible width of 1000 gives X = 92. "Page width" always
    // keeps X at 10.
    if (zoom != pzPageWidth && pageWidth < visibleWidth - 20)
        place.X = (visibleWidth - pageWidth) / 2;
    return place;
}

TMarginGuides MarginGuides(const TPrinterMetrics& metrics, const TPrintLayoutOptions& options, float zoom)
{
    TMarginGuides guides;
    if (metrics.PageWidth <= 0 || metrics.PageHeight <= 0 || metrics.XPPI <= 0 || metrics.YPPI <= 0)
        return guides;
    guides.Left = RoundEven(double(metrics.XPPI) * options.MarginLeft * zoom);
    // Counted from the page's left edge. Example: PageWidth 5100, XPPI 600, MarginRight 0.5 and
    // zoom 0.16 give (5100 - 300) × 0.16 = 768.
    guides.Right = RoundEven((metrics.PageWidth - double(metrics.XPPI) * options.MarginRight) * zoom);
    guides.Top = RoundEven(double(metrics.YPPI) * options.MarginTop * zoom);
    guides.Bottom = RoundEven((metrics.PageHeight - double(metrics.YPPI) * options.MarginBottom) * zoom);
    return guides;
}

TPreviewMouseState GuideAt(const TMarginGuides& guides, int x, int y)
{
    // Left is tested before right, and the vertical guides before the horizontal ones. So near a
    // corner, or where two guides lie within 4 pixels of each other, the earlier guide wins.
    if (std::abs(x - guides.Left) <= 2)
        return pmsLeft;
    if (std::abs(x - guides.Right) <= 2)
        return pmsRight;
    if (std::abs(y - guides.Top) <= 2)
        return pmsTop;
    if (std::abs(y - guides.Bottom) <= 2)
        return pmsBottom;
    return pmsNormal;
}

int DragLinePosition(TPreviewMouseState state, const TMarginGuides& guides, int position)
{
    switch (state) {
    case pmsLeft:
        return std::min(position, guides.Right - 3);
    case pmsRight:
        return std::max(position, guides.Left + 3);
    case pmsTop:
        return std::min(position, guides.Bottom - 3);
    case pmsBottom:
        return std::max(position, guides.Top + 3);
    default:
        return position;
    }
}

void DropGuide(TPreviewMouseState state, const TMarginGuides& guides, int position, int boxWidth, int boxHeight,
               const TPrinterMetrics& metrics, float zoom, TPrintLayoutOptions& options)
{
    if (zoom <= 0 || metrics.XPPI <= 0 || metrics.YPPI <= 0)
        return;
    const double xScale = double(metrics.XPPI) * zoom;
    const double yScale = double(metrics.YPPI) * zoom;
    switch (state) {
    case pmsLeft:
        position = std::clamp(position, 0, std::max(0, guides.Right - 10));
        // An unmoved guide keeps the stored inches, rather than replacing them with a value
        // recomputed from rounded pixels.
        if (position != guides.Left)
            options.MarginLeft = float(position / xScale);
        break;
    case pmsRight:
        position = std::clamp(position, std::min(boxWidth, guides.Left + 10), boxWidth);
        if (position != guides.Right)
            options.MarginRight = float((boxWidth - position) / xScale);
        break;
    case pmsTop:
        position = std::clamp(position, 0, std::max(0, guides.Bottom - 10));
        if (position != guides.Top)
            options.MarginTop = float(position / yScale);
        break;
    case pmsBottom:
        position = std::clamp(position, std::min(boxHeight, guides.Top + 10), boxHeight);
        if (position != guides.Bottom)
            options.MarginBottom = float((boxHeight - position) / yScale);
        break;
    default:
        break;
    }
}
