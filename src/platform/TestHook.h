// The function a test puts in place of a dialog, a message box or a program start. Each is a
// static of a function of its own, made on first use, so that a test may set it before the
// other statics of the program are made; it is empty in the program, and the real thing runs.
//
//     namespace {
//     constexpr auto StartHook = TestHook<TStartProgramHook, struct StartProgramTag>;
//     }
//     StartHook() = std::move(hook);            // the setter
//     if (StartHook()) return StartHook()(...); // the call
//
// The tag keeps apart two hooks of the same function type.
#pragma once

template <typename Hook, typename Tag> Hook& TestHook()
{
    static Hook hook;
    return hook;
}
