// The smallest SDL2 program that presents one cleared frame in a window: the baseline for the
// game's start-up and memory benchmarks. An optional WIDTHxHEIGHT argument sizes the window
// (1280x720 by default, the game's own default). Once the frame is presented it prints
// "first-frame NS", NS being the monotonic clock in nanoseconds, as the game does with
// --first-frame-time.
#include <SDL.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    int width = 1280, height = 720;
    if (argc > 1 && (std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width < 64 ||
                     height < 64 || width > 8192 || height > 8192)) {
        std::fprintf(stderr, "usage: bench_empty_window [WIDTHxHEIGHT]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          width, height, SDL_WINDOW_RESIZABLE);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf(
        "first-frame %lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
