#pragma once

#include <QString>
#include <QStringList>

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The report keys that openers put into ReportName, the binding of each, and the
// designer the printer set-up serves for it.
//
// The viewer runs three groups of bindings in turn; each compares the key with
// its own keys exactly, letter case included, so at most one binding runs.
namespace ReportKeys {

// The binding of the key within one group (1 to 3): the designer it bound, or
// null when the group does not know the key.
ReportDesigner *bindInGroup(int group, const QString &key, ReportRegistry &registry, const ReportOpener &opener);
// The three groups in order, as the viewer loads: the designer bound, or null
// when no binding knows the key.
ReportDesigner *bind(const QString &key, ReportRegistry &registry, const ReportOpener &opener);
// True when a binding knows the key.
bool hasBinding(const QString &key);
// Every key a binding knows, in the table's order.
QStringList keys();
// The designer whose printer the printer set-up chooses under the key; empty for
// a key it serves no designer for ("Bank", "ItemMaster", keys no binding knows).
QString printerSetupDesigner(const QString &key);

}  // namespace ReportKeys
