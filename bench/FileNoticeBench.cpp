// What fitting the file notice costs: the menu's notice of 1, 300 and 1,000 files that could not
// be read, built from the game's own description, theme, pictures and font (copied from the
// built data folder into a scratch folder, where the engine writes its "debug.txt"). The counter
// "builds" is how many dialogs one fit built.
#include "SDL.h"
#include "SDL_ttf.h"
#include "framework/core/ConfigFile.h"
#include "framework/dialogs/CastMemberDialogResizable.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/shell/FileNotice.h"
#include "framework/shell/FileNoticeDescription.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Scene
{
    Scene()
    {
        namespace fs = std::filesystem;
        char folder[] = "/tmp/file-notice-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            std::abort();
        }
        for (const char* part : {"cfg/skin.cfg", "cfg/menu.cfg", "images/dialog", "fonts"}) {
            const fs::path target = fs::path(folder) / part;
            fs::create_directories(target.parent_path());
            fs::copy(fs::path(GAME_DATA_DIR) / part, target, fs::copy_options::recursive);
        }
        scratch = folder;
        if (chdir(folder) != 0) {
            std::abort();
        }
        SDL_Init(SDL_INIT_VIDEO);
        TTF_Init();
        screen = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
        Canvas::SetDefaultPixelFormat(screen->format);
        manager = std::make_unique<AnimationManager>(nullptr, screen, false);
        theme = std::make_unique<ConfigFile>("cfg/skin.cfg", false, true, false);
        const ConfigFile menu("cfg/menu.cfg", theme.get(), false, true, false);
        description = std::make_unique<FileNoticeDescription>(menu, theme.get());
        description->LoadNow();
    }

    std::string scratch;
    SDL_Surface* screen = nullptr; // SDL's
    std::unique_ptr<AnimationManager> manager;
    std::unique_ptr<ConfigFile> theme;
    std::unique_ptr<FileNoticeDescription> description;
};

// Made by the first benchmark run; kept to the end of the program.
Scene* scene = nullptr;

Scene& TheScene()
{
    if (scene == nullptr) {
        scene = new Scene();
    }
    return *scene;
}

void BM_FileNoticeFit(benchmark::State& state)
{
    Scene& notices = TheScene();
    std::vector<std::string> lines;
    for (int i = 0; i < state.range(0); ++i) {
        lines.push_back("images/a folder of pictures/picture" + std::to_string(i) +
                        ".png could not be read; nothing was changed.");
    }
    ConfigFile* description = notices.description.get();
    FileNotice notice(description, FileNoticeDescription::kSection, [&] {
        return new CastMemberDialogResizable(description, notices.manager->GetCast(), 1, nullptr,
                                             nullptr);
    });
    for (auto _ : state) {
        delete notice.Build(lines);
    }
    state.counters["builds"] = notice.BuildsMade();
}
BENCHMARK(BM_FileNoticeFit)->Arg(1)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (scene != nullptr) {
        std::filesystem::remove_all(scene->scratch);
    }
    return 0;
}
