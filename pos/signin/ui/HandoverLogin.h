#pragma once
// The shift handover's sign-in: the session's TF_Login ("用户登录", Tag 1) over the counter's own
// steps (the operator list loaded at start-up, handoverSignIn). Esc keeps the operator.
class QWidget;

namespace qm::pos {

// Once, at program start.
void installPosLoginSteps();
// True when the next operator signed in.
bool handoverLogin(QWidget* parent);

}   // namespace qm::pos
