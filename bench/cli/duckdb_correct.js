// The same table corrected in DuckDB from node: read_csv, the formula in binary doubles, COPY to
// a file. DuckDB folds names to one case, so the two standard deviations get names of their own.
// Usage: node duckdb_correct.js TABLE OUTPUT   (with @duckdb/node-api installed beside it)
const { DuckDBInstance } = require("@duckdb/node-api");

async function main(table, output) {
    const instance = await DuckDBInstance.create(":memory:");
    const connection = await instance.connect();
    await connection.run(
        `COPY (SELECT *, r * (S_pop / s_sample) / sqrt(1 - r * r + r * r * (S_pop / s_sample) *
         (S_pop / s_sample)) AS R FROM read_csv('${table}', header = true,
         names = ['id', 'S_pop', 's_sample', 'r', 'n'])) TO '${output}' (HEADER)`);
}

main(process.argv[2], process.argv[3]).catch((error) => {
    console.error(error);
    process.exit(1);
});
