#pragma once
// Frames and forms reach the main window by their class name: each subsystem registers its
// navigation frame ("TF_Purchase") and the forms it docks or shows modally ("TF_KC_Stock")
// once at program start, before the main window is created. The main window creates them
// on demand through the registry and keeps, per form class, what the old programs kept in
// the form's global variable: the live instance, null when none is open.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace qm {

class FormBase;

using FormFactory = std::function<FormBase*()>;
using FrameFactory = std::function<QWidget*(QWidget* parent)>;

// A later registration of the same name replaces the earlier one.
void registerFormClass(const QString& className, FormFactory create);
void registerFrameClass(const QString& className, FrameFactory create);
void unregisterClass(const QString& className);   // forms and frames alike
bool isFormClassRegistered(const QString& className);
bool isFrameClassRegistered(const QString& className);

// A new form of the class (no parent), remembered as the class's live instance; null when
// the class is not registered.
FormBase* createForm(const QString& className);
// The live instance of a class (its global form variable); null once it was destroyed.
FormBase* formVariable(const QString& className);

// What the operator is told when a form class is not registered (not part of this build).
void tellFormMissing(const QString& className);

// A new frame of the class on parent; null when the class is not registered.
QWidget* createFrame(const QString& className, QWidget* parent);

}   // namespace qm
