/*
 * Fills a help panel from an attribute, opens the image an attribute's value names, and sends a
 * report to the preview. The functions keep no state: the services they use come in the context
 * passed to each call.
 */
#include "pages/uInfoSheets.h"

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/kpfBusyCursor.h"
#include "model/ovAttributeStructure.h"
#include "model/ovCurrentVehicle.h"
#include "model/ovDocumentPaths.h"
#include "pages/ovVehicleInfoContext.h"
#include "platform/widgets/dxReportLink.h"
#include "shell/ovPrinting.h"

#include <QFileInfo>

void ShowAttributeHelp(TcxFlowPanel& panel, const TovAttribute* attribute) {
    if (!attribute) {
        panel.hide();
        return;
    }
    panel.SetTitle(attribute->Caption().trimmed());
    QString text = attribute->Description();
    // The replacement is case-sensitive and also reaches inside longer words. Trimming comes after
    // it, so a description of blanks alone counts as empty and hides the panel.
    text = text.replace(QStringLiteral("QRN"), QStringLiteral("Quellbrook")).trimmed();
    panel.SetCaption(text);
    panel.setVisible(!text.isEmpty());
}

void OpenVehicleImage(const TVehicleInfoContext& context, const QString& value) {
    if (value.trimmed().isEmpty() || !context.DocumentPaths)
        return;
    try {
        QString file;
        {
            // The guard's block ends before the preview opens, so the busy cursor covers only the
            // lookup.
            BusyCursorGuard busy;
            file = context.DocumentPaths->GetVehicleImage(value.trimmed());
        }
        if (!file.isEmpty() && QFileInfo::exists(file))
            context.Vehicle->ShowDocumentPreview(file);
    } catch (const std::exception& error) {
        if (context.Errors)
            context.Errors->ReportError(error);
    }
}

void PreviewVehicleReport(const TVehicleInfoContext& context, TdxReportLink& link) {
    // Vehicle must be set here; without PreviewReport the link is still filled in, but nothing is
    // shown.
    const QString title = context.Vehicle->GetVehicleDescription();
    link.SetReportTitle(title);
    link.SetDocumentCaption(title);
    link.SetDocumentDescription(title);
    link.SetDocumentCreator(TovPrintingServices::kDocumentCreator);
    if (context.PreviewReport)
        context.PreviewReport(link);
}
