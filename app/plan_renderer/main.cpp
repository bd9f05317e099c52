/*
 * Passes the arguments to runPlanRenderer and returns its result as the exit code.
 */
#include "plan_renderer/plan_renderer_main.h"

int main(int argc, char** argv)
{
    return marlowen::runPlanRenderer(argc, argv);
}
