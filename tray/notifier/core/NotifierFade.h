#pragma once
// The fade of the notifier popup as a state machine of its three timers: fading in (timer 1, one step
// every 10 ms up to alpha 215 after the fade-in time), shown (timer 2, the show time), fading out
// (timer 3, down to alpha 0 after the fade-out time); the mouse over the popup holds it at full
// opacity without timers and the mouse leaving it starts the show time again; a click makes it
// invisible and deaf to the mouse until the next show.
//
// Each event returns what the popup window does: the timers to stop, the timer to start, the alpha to
// set and whether the target window gets the focus again. A timer message for a timer that the
// current state does not run (one already queued when the state changed) changes nothing.

#include <cstdint>

namespace pl {

enum class NotifierPhase { Hidden, FadingIn, Shown, FadingOut, Held, Clicked };

constexpr uintptr_t kNotifierFadeInTimer = 1;
constexpr uintptr_t kNotifierShowTimer = 2;
constexpr uintptr_t kNotifierFadeOutTimer = 3;

// The popup's alpha when fully shown, and while the mouse is over it.
constexpr uint8_t kNotifierShownAlpha = 215;
constexpr uint8_t kNotifierHeldAlpha = 255;

struct NotifierStep {
    bool stopFadeIn = false;
    bool stopShow = false;
    bool stopFadeOut = false;
    uintptr_t startTimer = 0;  // 0: none
    uint32_t startMs = 0;
    bool setAlpha = false;
    uint8_t alpha = 0;
    bool focusTarget = false;
};

class NotifierFade {
public:
    // The times of a show, in ms (the step stays 10 ms).
    void SetTiming(uint32_t fadeInMs, uint32_t showMs, uint32_t fadeOutMs);
    uint32_t FadeInMs() const { return fadeIn_; }
    uint32_t ShowMs() const { return show_; }
    uint32_t FadeOutMs() const { return fadeOut_; }
    uint32_t StepMs() const { return step_; }

    // A new show: from fading in, not clicked (the window sets alpha 0 when it makes the popup layered).
    NotifierStep Show();
    NotifierStep OnTimer(uintptr_t timer);
    NotifierStep OnMouseOver();
    NotifierStep OnMouseOut();
    NotifierStep OnClick();
    // Close: every timer stops.
    NotifierStep Stop();

    NotifierPhase Phase() const { return phase_; }
    bool Clicked() const { return phase_ == NotifierPhase::Clicked; }
    int Ticks() const { return ticks_; }
    uint8_t Alpha() const { return alpha_; }

private:
    static NotifierStep StopAll();
    NotifierStep SetAlpha(NotifierStep step, uint8_t alpha);

    uint32_t fadeIn_ = 500;
    uint32_t show_ = 3000;
    uint32_t fadeOut_ = 500;
    uint32_t step_ = 10;
    int ticks_ = 0;
    uint8_t alpha_ = 0;
    NotifierPhase phase_ = NotifierPhase::Hidden;
};

}  // namespace pl
