// A discarded new expression still constructs.
var made = 0;
function F(k) {
    made = made + (k ? k : 1);
    this.k = k;
}
new F;
new F();
new F(10);
var list = [new F(100), new F(1000)];
made + " " + list[1].k
