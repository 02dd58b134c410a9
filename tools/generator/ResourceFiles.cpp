/*
 * Collects the texture and mesh file names that BuildResourceList registers, running it once with
 * the small-layout flags and once with the large ones. Names are merged in first-seen order
 * without repeats. LayoutFlags saves the three GameData globals the passes overwrite and puts them
 * back when GameResourceFiles returns. WriteGameSampleData feeds that list, together with the
 * track writer, to tools::WriteSampleData.
 */
#include "ResourceFiles.h"

#include <set>

#include "Engine.h"
#include "GameData.h"
#include "PaintCanvas.h"
#include "Resource.h"
#include "ResourceList.h"
#include "SampleData.h"
#include "SampleTracks.h"

namespace {

// The layout flags BuildResourceList reads, put back when the listing is done.
class LayoutFlags {
public:
    // Snapshots the globals when constructed. Copying is deleted, so exactly one destructor
    // restores them.
    LayoutFlags() : retina_(GameData::isRetinaDisplay), ipad_(GameData::isIPAD), es2_(GameData::use_opengl_es2) {}
    ~LayoutFlags() {
        GameData::isRetinaDisplay = retina_;
        GameData::isIPAD = ipad_;
        GameData::use_opengl_es2 = es2_;
    }
    LayoutFlags(LayoutFlags const&) = delete;
    LayoutFlags& operator=(LayoutFlags const&) = delete;

private:
    bool retina_, ipad_;
    // decltype keeps the saved copy the same type as the global, whatever that is.
    decltype(GameData::use_opengl_es2) es2_;
};

}  // namespace

std::vector<std::string> GameResourceFiles() {
    // Lives for the whole function, so the flags are restored after the loop and on any exception
    // from it.
    LayoutFlags const keep;
    std::vector<std::string> files;
    std::set<std::string> seen;
    for (bool large : {false, true}) {
        GameData::isRetinaDisplay = large;
        GameData::isIPAD = large;
        // Both passes register with the ES2 flag set. Only the retina and iPad flags differ
        // between them.
        GameData::use_opengl_es2 = true;
        // Registration opens nothing, so an engine without a GL view serves.
        SelvaEngine::Engine engine;
        SelvaEngine::PaintCanvas canvas(&engine);
        BuildResourceList(&canvas);
        // Engine and canvas are destroyed at the end of each pass. Every name is therefore copied
        // into std::string storage before that happens.
        for (unsigned int i = 0; i < canvas.resources.length; ++i) {
            SelvaEngine::Resource const* r = canvas.resources[int(i)];
            char const* name = nullptr;
            if (r->type == SelvaEngine::Resource::Texture)
                name = static_cast<SelvaEngine::ResourceTexture const*>(r->data)->fileName;
            if (r->type == SelvaEngine::Resource::MeshFile)
                name = static_cast<SelvaEngine::ResourceMesh const*>(r->data)->fileName;
            // The set's insert reports false for a name already taken from an earlier resource or
            // pass. Resource types other than Texture and MeshFile leave name null and are
            // skipped.
            if (name && seen.insert(name).second) files.push_back(name);
        }
    }
    return files;
}

bool WriteGameSampleData(std::string const& bundle, std::string& error) {
    return tools::WriteSampleData(bundle, GameResourceFiles(), {tools::WriteSampleTracks}, error);
}
