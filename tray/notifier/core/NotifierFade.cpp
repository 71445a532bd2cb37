#include "tray/notifier/core/NotifierFade.h"

namespace pl {

void NotifierFade::SetTiming(uint32_t fadeInMs, uint32_t showMs, uint32_t fadeOutMs) {
    fadeIn_ = fadeInMs;
    show_ = showMs;
    fadeOut_ = fadeOutMs;
}

NotifierStep NotifierFade::StopAll() {
    NotifierStep step;
    step.stopFadeIn = step.stopShow = step.stopFadeOut = true;
    return step;
}

NotifierStep NotifierFade::SetAlpha(NotifierStep step, uint8_t alpha) {
    alpha_ = alpha;
    step.setAlpha = true;
    step.alpha = alpha;
    return step;
}

NotifierStep NotifierFade::Show() {
    // A show over a running one starts it again: its timers stop first.
    NotifierStep step = StopAll();
    alpha_ = 0;
    ticks_ = 0;
    phase_ = NotifierPhase::FadingIn;
    step.startTimer = kNotifierFadeInTimer;
    step.startMs = step_;
    step.focusTarget = true;
    return step;
}

NotifierStep NotifierFade::OnTimer(uintptr_t timer) {
    NotifierStep step;
    // The products fit 32 bits: the times are the caller's few thousand ms, the ticks count to them.
    const uint32_t elapsed = step_ * static_cast<uint32_t>(ticks_);
    if (timer == kNotifierFadeInTimer && phase_ == NotifierPhase::FadingIn) {
        step.focusTarget = true;
        if (elapsed < fadeIn_) {
            ++ticks_;
            return SetAlpha(step, static_cast<uint8_t>(elapsed * kNotifierShownAlpha / fadeIn_));
        }
        step.stopFadeIn = true;
        ticks_ = 0;
        phase_ = NotifierPhase::Shown;
        step.startTimer = kNotifierShowTimer;
        step.startMs = show_;
        return SetAlpha(step, kNotifierShownAlpha);
    }
    if (timer == kNotifierShowTimer && phase_ == NotifierPhase::Shown) {
        step.stopShow = true;
        phase_ = NotifierPhase::FadingOut;
        step.startTimer = kNotifierFadeOutTimer;
        step.startMs = step_;
        return step;
    }
    if (timer == kNotifierFadeOutTimer && phase_ == NotifierPhase::FadingOut) {
        if (elapsed < fadeOut_) {
            ++ticks_;
            return SetAlpha(step, static_cast<uint8_t>((fadeOut_ - elapsed) * kNotifierShownAlpha / fadeOut_));
        }
        step.stopFadeOut = true;
        ticks_ = 0;
        phase_ = NotifierPhase::Hidden;
        return SetAlpha(step, 0);
    }
    return step;
}

NotifierStep NotifierFade::OnMouseOver() {
    if (phase_ == NotifierPhase::Clicked) return NotifierStep();
    phase_ = NotifierPhase::Held;
    return SetAlpha(StopAll(), kNotifierHeldAlpha);
}

NotifierStep NotifierFade::OnMouseOut() {
    if (phase_ == NotifierPhase::Clicked) return NotifierStep();
    NotifierStep step = StopAll();  // a stray "out" while a timer runs must not leave two running
    ticks_ = 0;
    phase_ = NotifierPhase::Shown;
    step.startTimer = kNotifierShowTimer;
    step.startMs = show_;
    return SetAlpha(step, kNotifierShownAlpha);
}

NotifierStep NotifierFade::OnClick() {
    phase_ = NotifierPhase::Clicked;
    ticks_ = 0;
    return SetAlpha(StopAll(), 0);
}

NotifierStep NotifierFade::Stop() {
    phase_ = NotifierPhase::Hidden;
    ticks_ = 0;
    return StopAll();
}

}  // namespace pl
