/*
 * Checks the order in which LayersBuilder calls its overridable hooks while it peels a graph of
 * ints from both ends. A subclass answers the builder's questions from fixed tables and writes
 * down the calls, and the tests compare those records with literal sequences after Build(). Side 0
 * is the upper frontier and side 1 the lower one. The hooks that drop or commit must also take the
 * vertices out of the graph, because the expected sequences depend on what is left after each
 * step.
 */
#include "engine/analysis/tables/layers_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace Core {
namespace {

// Objects are ints; a table of "above" pairs, weights and the ints that are not layer
// elements. Every call is logged.
class TestLayers final : public LayersBuilder<int> {
public:
    TestLayers(const std::vector<int>& input, std::set<std::pair<int, int>> above,
               std::map<int, double> weights, std::set<int> foreign = {})
        : LayersBuilder(input),
          above_(std::move(above)),
          weights_(std::move(weights)),
          foreign_(std::move(foreign)) {}

    // Names carry a leading space, so an empty frontier leaves just "commit 0" or "finish |".
    std::vector<std::string> log;
    std::vector<std::pair<int, int>> asked;
    // Kept apart from `log`, so the expected logs need not spell out the weighing.
    std::vector<std::string> weighed;

protected:
    bool IsAbove(int upper, int lower) override {
        asked.emplace_back(upper, lower);
        return above_.contains({upper, lower});
    }
    bool IsLayerElement(int element) override { return !foreign_.contains(element); }
    void DropVertex(Vertex v, int side) override {
        // The name is read through graph_[v], so the entry has to be written before the vertex is
        // removed.
        log.push_back("drop " + std::to_string(graph_[v]) + " side " + std::to_string(side));
        RemoveFrontierVertex(v, side);
    }
    void CommitLayer(Frontier& frontier, int side) override {
        log.push_back("commit " + std::to_string(side) + Names(frontier));
        for (Vertex v : frontier) {
            RemoveFrontierVertex(v, side);
        }
        // The removed vertices must not stay listed in the frontier the builder handed in.
        frontier.clear();
    }
    void KeepIsolated(int element) override {
        log.push_back("isolated " + std::to_string(element));
    }
    double Weight(const Frontier& frontier) override {
        weighed.push_back(Names(frontier));
        double sum = 0;
        for (Vertex v : frontier) {
            // An int without an entry weighs 1.0, so with no weights given a frontier weighs as
            // much as it has vertices, and two frontiers of one vertex each tie.
            sum += weights_.contains(graph_[v]) ? weights_.at(graph_[v]) : 1.0;
        }
        return sum;
    }
    void Finish(Frontier& upper, Frontier& lower) override {
        log.push_back("finish" + Names(upper) + " |" + Names(lower));
    }

private:
    std::string Names(const Frontier& frontier) {
        std::string out;
        for (Vertex v : frontier) {
            out += " " + std::to_string(graph_[v]);
        }
        return out;
    }

    std::set<std::pair<int, int>> above_;
    std::map<int, double> weights_;
    std::set<int> foreign_;
};

// With weights 1, 5 and 9 on the chain 3 over 2 over 1, the frontiers weigh 9 against 1, so 1
// goes; then 9 against 5, so 2 goes; 3 is left for Finish and is the one vertex still counted.
TEST(LayersBuilderTest, Loop) {
    const struct {
        const char* name;
        std::vector<int> input;
        std::set<std::pair<int, int>> above;
        std::map<int, double> weights;
        std::set<int> foreign;
        std::vector<std::string> log;
        std::size_t left;  // vertices handed to Finish stay in the graph
    } cases[] = {
        {"empty input", {}, {}, {}, {}, {"commit 0", "finish |"}, 0},
        {"a vertex without edges is isolated, never committed",
         {1},
         {},
         {},
         {},
         {"isolated 1", "commit 0", "finish |"},
         0},
        {"equal weights commit the upper frontier first",
         {1, 2},
         {{2, 1}},
         {},
         {},
         {"commit 0 2", "finish | 1"},
         1},
        {"a chain whose lower side is lighter is peeled from below",
         {1, 2, 3},  // 3 over 2 over 1
         {{3, 2}, {2, 1}},
         {{1, 1.0}, {2, 5.0}, {3, 9.0}},
         {},
         {"commit 1 1", "commit 1 2", "finish 3 |"},
         1},
        {"a chain whose upper side is lighter is peeled from above",
         {1, 2, 3},
         {{3, 2}, {2, 1}},
         {{1, 9.0}, {2, 5.0}, {3, 1.0}},
         {},
         {"commit 0 3", "commit 0 2", "finish | 1"},
         1},
        {"a foreign vertex leaves once it has no edge on the side",
         {1, 5, 2},  // 2 over 5 over 1; 5 is not a layer element
         {{2, 5}, {5, 1}},
         {},
         {5},
         {"commit 0 2", "drop 5 side 0", "isolated 1", "commit 0", "finish |"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestLayers layers(c.input, c.above, c.weights, c.foreign);
        layers.Build();
        EXPECT_EQ(layers.log, c.log);
        EXPECT_EQ(layers.VertexCount(), c.left);
    }
}

// Of each pair only one direction is asked, with the later input as `upper`. The `above` tables of
// the other tests therefore name the later int first: for input {1, 2} a pair {1, 2} would never
// be looked up.
TEST(LayersBuilderTest, AboveAskedOnceForEachPairLaterFirst) {
    // Positions 0 and 2 hold one object: never compared with each other.
    const std::vector<int> input = {7, 8, 7, 9};
    TestLayers layers(input, {}, {});
    layers.Build();
    const std::vector<std::pair<int, int>> expected = {
        {9, 7},          // the last element first; then each new one against the list
        {9, 8}, {7, 8},  // 8 against 9 and the 7 at position 2
        {9, 7}, {8, 7},  // the 7 at position 0 against 9 and 8, not against itself
    };
    EXPECT_EQ(layers.asked, expected);
}

TEST(LayersBuilderTest, TheUpperFrontierIsWeighedFirst) {
    const std::vector<int> input = {1, 2};
    // The upper 2 weighs 2.0 and the lower 1 weighs 1.0, so the lower side is committed although
    // it was weighed second. One commit ends the loop, hence just two weighings.
    TestLayers layers(input, {{2, 1}}, {{1, 1.0}, {2, 2.0}});
    layers.Build();
    EXPECT_EQ(layers.weighed, (std::vector<std::string>{" 2", " 1"}));
    EXPECT_EQ(layers.log, (std::vector<std::string>{"commit 1 1", "finish 2 |"}));
}

TEST(LayersBuilderTest, ForeignVerticesNeverEnterAFrontier) {
    const std::vector<int> input = {1, 2};
    // Dropping 2 takes away the only edge of 1, yet 1 is expected as a drop on side 1, not as
    // isolated. The commit that follows has an empty frontier.
    TestLayers layers(input, {{2, 1}}, {}, {1, 2});
    layers.Build();
    EXPECT_EQ(layers.log,
              (std::vector<std::string>{"drop 2 side 0", "drop 1 side 1", "commit 0", "finish |"}));
}

}  // namespace
}  // namespace Core
