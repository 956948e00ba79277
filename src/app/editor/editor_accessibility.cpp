#include "app/editor/editor_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

QAccessibleInterface* EditorAccessibleFactory(const QString& className, QObject* object)
{
    // Qt asks for the most derived class first, so these names win over the library's factory.
    if (className == QLatin1String("TEditorControl") || className == QLatin1String("QsciScintilla")
        || className == QLatin1String("QsciScintillaBase")) {
        if (object && object->isWidgetType())
            return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
    }
    return nullptr;
}

} // namespace

void InstallEditorAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(EditorAccessibleFactory);
}
