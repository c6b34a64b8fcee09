/*
 * Maps class names to factories for forms and frames in one function-local registry, and remembers
 * the newest form made under each name. createForm records what its factory returns, and
 * formVariable reads that record back later. Frames are handed out without being recorded.
 */
#include "backoffice/mainwindow/FormRegistry.h"
#include "core/ui/FormMissing.h"
#include "core/forms/FormBase.h"
#include "core/ui/UiService.h"
#include <QDebug>
#include <QHash>
#include <QPointer>

namespace qm {

namespace {

struct Registry {
    QHash<QString, FormFactory> forms;
    QHash<QString, FrameFactory> frames;
    // QPointer clears itself when the form is destroyed, so the registry owns no form and a
    // leftover entry reads as null.
    QHash<QString, QPointer<FormBase>> live;
};

// Registration and creation happen on the window thread only.
Registry& registry()
{
    static Registry r;
    return r;
}

}   // namespace

void registerFormClass(const QString& className, FormFactory create)
{
    registry().forms.insert(className, std::move(create));
}

void registerFrameClass(const QString& className, FrameFactory create)
{
    registry().frames.insert(className, std::move(create));
}

void unregisterClass(const QString& className)
{
    registry().forms.remove(className);
    registry().frames.remove(className);
    registry().live.remove(className);
}

bool isFormClassRegistered(const QString& className) { return registry().forms.contains(className); }

bool isFrameClassRegistered(const QString& className) { return registry().frames.contains(className); }

FormBase* createForm(const QString& className)
{
    const auto it = registry().forms.constFind(className);
    // An empty std::function can be registered too. Calling it would throw, so it gives null just
    // like an unknown name.
    if (it == registry().forms.cend() || !*it) return nullptr;
    FormBase* form = (*it)();
    if (form) registry().live.insert(className, form);
    return form;
}

FormBase* formVariable(const QString& className) { return registry().live.value(className).data(); }

void tellFormMissing(const QString& className) { ui::tellFormMissing(className); }

QWidget* createFrame(const QString& className, QWidget* parent)
{
    const auto it = registry().frames.constFind(className);
    if (it == registry().frames.cend() || !*it) return nullptr;
    return (*it)(parent);
}

}   // namespace qm
