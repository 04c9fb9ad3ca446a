#pragma once

// What the attribute sheet and the tabular view share: an attribute's help in a help panel,
// opening a vehicle image that an attribute's value names, and the preview of their reports.

#include <QString>

#include <functional>

class TcxFlowPanel;
class TdxReportLink;
class TovAttribute;
struct TVehicleInfoContext;

// The panel takes the attribute's caption as title and its description, with "QRN" named
// "Quellbrook", as text; it shows only with a text. Without an attribute it hides.
void ShowAttributeHelp(TcxFlowPanel& panel, const TovAttribute* attribute);

// Resolves the image file the value names (downloading it when needed) and opens it in the
// document preview; a blank value or a file that does not exist opens nothing, and an error is
// shown, not raised.
void OpenVehicleImage(const TVehicleInfoContext& context, const QString& value);

// The report of a sheet: titled with the vehicle's description (also its document's caption and
// description), created by the maker, shown in the print preview.
void PreviewVehicleReport(const TVehicleInfoContext& context, TdxReportLink& link);
