// CastMember: moves, velocity and the per-frame animation step.

#include "framework/core/Debug.h"
#include "framework/media/AnimationManager.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMember.h"
#include "framework/stage/CueListener.h"
#include "framework/stage/Receiver.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Positions outside these bounds end a move: the sprite has left for good.
constexpr float kMinPosition = -1000.0f;
constexpr float kMaxPosition = 5000.0f;
// Step guards against moves that never arrive.
constexpr int kMaxSpeedSteps = 10000;
// Both guards are compared with _stepCounter, which the speed path raises once per HandleMove
// call; past the limit the move is finished by placing the sprite at its target.
constexpr int kMaxTimedSteps = 50000;

bool OutOfBounds(float x, float y)
{
    return x < kMinPosition || x > kMaxPosition || y < kMinPosition || y > kMaxPosition;
}

// Truncation towards zero that cannot overflow, whatever the velocity did to the position.
int Trunc(double v)
{
    // A NaN position would make the cast undefined, so it counts as 0; for example Trunc(3.7)
    // gives 3 and Trunc(1e12) gives INT_MAX.
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (v <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

} // namespace

// Runs once per stage frame. It stores now for HandleMove and the cue and fade steps, then moves
// the sprite unless the cast has paused velocity (which also zeroes the acceleration clock), then
// runs the time cue, blink, fade and script in that order.
void CastMember::Animate(unsigned int now)
{
    _now = now;
    _dirtyAdded = false;
    if (_cast != nullptr && _cast->VelocityPaused()) {
        _lastAccelTime = 0;
    } else if (_moving) {
        HandleMove();
    }
    if (_timeCueDelay > 0 && _cueListener != nullptr) {
        DoTimeCue();
    }
    if (_blinkDelay > 0) {
        DoBlinkScript();
    }
    if (_fadingIn || _fadingOut) {
        DoAlpha();
    }
    DoScript();
}

// Handles three kinds of move: velocity (a fixed step per cast tick), speed (a share of the
// remaining distance per call) and timed (position from the elapsed share of the duration). Ending
// takes two calls: one sets _done after placing the sprite, the next clears _moving, restores
// priority and reports MoveEnded and ReceiverMoveEnded.
void CastMember::HandleMove()
{
    if (!_moving) {
        return;
    }

    // The step that reached the end placed the sprite; the end is handled one frame later.
    if (_done) {
        _moving = false;
        ++_stepCounter;
        if (_highestPriorityOnDrag) {
            RestorePriority(GetPrevPri());
        }
        MoveEnded();
        if (_receiver != nullptr) {
            _receiver->ReceiverMoveEnded(this);
        }
        return;
    }

    // A non-zero velocity takes precedence over any MoveTo target. Example: 3 ticks this frame,
    // velocity (2, 0), position 10 ends at 16.
    if (_velX != 0.0f || _velY != 0.0f) {
        const int ticks = _cast != nullptr ? _cast->GetTicksThisFrame() : 0;
        for (int i = 0; i < ticks; ++i) {
            if (i > 0 && _animationManager != nullptr) {
                // Input interleaves with a burst of ticks after a slow frame.
                _animationManager->ProcessMouseEvents();
                if (!_moving || _done) {
                    return; // the input stopped the move
                }
            }
            // A refused step skips only this tick and keeps the position; later ticks try again
            // and the move does not end.
            if (!CanMove(Trunc(_posX + _velX + 0.5f), Trunc(_posY + _velY + 0.5f))) {
                continue;
            }
            _posX += _velX;
            _posY += _velY;
            // A velocity found zero here was changed during the loop by input or a handler. Ending
            // here skips Move, so the sprite stays where it was last drawn.
            if (OutOfBounds(_posX, _posY) || (_velX == 0.0f && _velY == 0.0f)) {
                _done = true;
                return;
            }
            const int x = Trunc(_posX + 0.5f);
            const int y = Trunc(_posY + 0.5f);
            Move(x, y, false);
            OnMove(x, y, true);
        }
        return;
    }

    // Acceleration: every _accelInterval ms the counter rises, and from _accelStart on speed grows
    // by _acceleration up to _maxSpeed. Example: speed 2, acceleration 1, maximum 5 gives 3, 4, 5,
    // 5.
    if (_moveMode == 2 && _now - _lastAccelTime >= _accelInterval) {
        _lastAccelTime = _now;
        ++_stepCounter;
        if (_stepCounter >= _accelStart) {
            _speed += _acceleration;
            if (_speed > _maxSpeed) {
                _speed = _maxSpeed;
            }
        }
        if (!_bySpeed) {
            // For a timed move the speed counts as milliseconds: moving the start earlier by
            // _speed makes the elapsed share grow faster.
            _moveStartTime = static_cast<int64_t>(static_cast<double>(_moveStartTime) - _speed);
        }
    }

    if (_bySpeed) {
        ++_stepCounter;
        if (_moveMode == 1 || _moveMode == 2) {
            // Truncated distances, so a remainder under one pixel on both axes counts as arrived.
            const int dx = std::abs(Trunc(_posX - static_cast<float>(_targetX)));
            const int dy = std::abs(Trunc(_posY - static_cast<float>(_targetY)));
            // Already there (also spares the division by a zero distance).
            if (dx == 0 && dy == 0) {
                _done = true;
            } else {
                const double distance =
                    std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
                // The share of the remaining distance covered this step. Example: from (0,0) to
                // (30,40) at speed 10, the distance is 50 and the ratio 0.2, so the sprite goes to
                // (6,8); at speed 60 the ratio is capped at 1 and the move ends.
                double ratio = _speed / distance;
                if (ratio >= 1.0) {
                    ratio = 1.0;
                    _done = true;
                }
                if (_stepCounter > kMaxSpeedSteps) {
                    _done = true;
                }
                // A negative ratio comes only from a negative speed, which moves away from the
                // target; that move ends once it leaves the bounds.
                if (ratio < 0.0 && OutOfBounds(_posX, _posY)) {
                    _done = true;
                }
                if (!_done) {
                    _posX = static_cast<float>(_posX - (_posX - _targetX) * ratio);
                    _posY = static_cast<float>(_posY - (_posY - _targetY) * ratio);
                }
            }
            if (_done) {
                // The finishing step snaps to the exact integer target.
                Move(_targetX, _targetY, false);
            } else {
                Move(Trunc(_posX), Trunc(_posY), false);
            }
        }
    } else {
        double t = 0.0;
        const auto now = static_cast<int64_t>(_now);
        if (now < _moveStartTime) {
            DebugVar(-1, "ERROR: _curTime is < _moveToStartTime - THIS SHOULD NEVER HAPPEN");
            Debug::DebugFlush();
        } else if (_moveDuration == 0) {
            _done = true; // a move of no duration is over at once
        } else {
            // Example: duration 400 ms and 100 ms elapsed give t = 0.25, so a move from (0,0) to
            // (100,200) shows at (25,50).
            t = static_cast<double>(now - _moveStartTime) / _moveDuration;
            if (t >= 1.0) {
                _done = true;
            }
        }
        if (t < 0.0 || _stepCounter > kMaxTimedSteps) {
            _done = true;
        }
        if (_done) {
            Move(_targetX, _targetY, false);
        } else {
            _posX = TimedMovePosition(_fromX, _targetX, t);
            _posY = TimedMovePosition(_fromY, _targetY, t);
            // An unchanged position returns early, so neither Move nor OnMove runs for this frame.
            if (static_cast<float>(GetX()) == _posX && static_cast<float>(GetY()) == _posY) {
                return;
            }
            if (OutOfBounds(_posX, _posY)) {
                _done = true;
                _posX = static_cast<float>(_targetX);
                _posY = static_cast<float>(_targetY);
            }
            Move(Trunc(_posX), Trunc(_posY), false);
        }
    }

    // Reached only by speed and timed steps; velocity steps report OnMove inside their own loop.
    OnMove(Trunc(_posX), Trunc(_posY), true);
}

// Straight-line interpolation: from 10 to 30 at share 0.5 gives 20.
float CastMember::TimedMovePosition(int from, int to, double share)
{
    return static_cast<float>(from + (to - from) * share);
}

// The place a timed move would show at the given share; beyond the bounds it is the target,
// matching what HandleMove does.
Point CastMember::TimedMoveShownAt(double share) const
{
    const float x = TimedMovePosition(_fromX, _targetX, share);
    const float y = TimedMovePosition(_fromY, _targetY, share);
    if (OutOfBounds(x, y)) {
        return Point(_targetX, _targetY);
    }
    return Point(Trunc(x), Trunc(y));
}

// Resets all move state and starts from the current screen position in plain mode 1. Speed is kept
// only for speed moves. A velocity already set is not cleared and still takes precedence.
// StartMoving is called last, so it sees the new target.
void CastMember::MoveTo(int x, int y, unsigned int ms, bool bySpeed, float speed)
{
    _moveStartTime = _now;
    _moveDuration = ms;
    _fromX = GetX();
    _fromY = GetY();
    _targetX = x;
    _targetY = y;
    const double dx = static_cast<double>(x) - _fromX;
    const double dy = static_cast<double>(y) - _fromY;
    _distance = std::sqrt(dx * dx + dy * dy);
    _bySpeed = bySpeed;
    _moveMode = 1;
    _acceleration = 0.0f;
    _maxSpeed = 0.0f;
    _accelInterval = 0;
    _accelStart = 0;
    _lastAccelTime = 0;
    _stepCounter = 0;
    _done = false;
    _posX = static_cast<float>(_fromX);
    _posY = static_cast<float>(_fromY);
    _speed = bySpeed ? speed : 0.0f;
    _moving = true;
    StartMoving();
}

// StartMoving has already run inside MoveTo while the mode was still 1; the acceleration settings
// are applied after it.
void CastMember::MoveToAccelerate(int x, int y, unsigned int ms, bool bySpeed, float speed,
                                  unsigned int interval, int start, float acceleration, int maximum)
{
    MoveTo(x, y, ms, bySpeed, speed);
    _moveMode = 2;
    _accelInterval = interval;
    _accelStart = start;
    _acceleration = acceleration;
    _maxSpeed = static_cast<float>(maximum);
}

// Without takePosition the stored float position is kept, fractions included. Clearing _done keeps
// a move that has just finished from ending.
void CastMember::SetVelocity(float vx, float vy, bool takePosition)
{
    if (takePosition) {
        _posX = static_cast<float>(GetX());
        _posY = static_cast<float>(GetY());
    }
    _velX = vx;
    _velY = vy;
    _moving = true;
    _done = false;
}

// Stops the sprite without the ending phase: because _moving is false, HandleMove returns at once,
// so MoveEnded and the receiver are never told.
void CastMember::ResetVelocity()
{
    _done = true;
    _velX = 0.0f;
    _velY = 0.0f;
    _moving = false;
}

bool CastMember::HasVelocity()
{
    return _velX != 0.0f || _velY != 0.0f;
}

// The float position rounded the way velocity steps round it when they call Move.
Point CastMember::PredictNextLocation()
{
    return Point(Trunc(_posX + 0.5f), Trunc(_posY + 0.5f));
}

float CastMember::GetVelX()
{
    return _velX;
}

float CastMember::GetVelY()
{
    return _velY;
}

void CastMember::SetVelX(float vx)
{
    _velX = vx;
}

void CastMember::SetVelY(float vy)
{
    _velY = vy;
}

bool CastMember::IsMoving()
{
    return _moving;
}

void CastMember::OnMove(int /*x*/, int /*y*/, bool /*stepped*/) {}

// Only velocity steps ask this; speed and timed moves never call it.
bool CastMember::CanMove(int /*x*/, int /*y*/)
{
    return true;
}

void CastMember::StartMoving() {}

void CastMember::MoveEnded()
{
    // The flag is cleared before Cue, so a listener that starts a new move can set it again for
    // that move.
    if (_cueListener != nullptr && _moveCue) {
        _moveCue = false;
        _cueListener->Cue(this, CueListener::kMoveEnded, 0);
    }
}
